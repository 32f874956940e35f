#include "web_dom_overlay.h"
