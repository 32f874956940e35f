// What depends on the operating system or the build, one header per
// subject: platform names, the environment set-up, resource and log paths,
// fonts, and pointer positions.
#pragma once

#include "constants.h"
#include "platform_fonts.h"
#include "platform_names.h"
#include "platform_paths.h"
#include "platform_pointer.h"
#include "platform_process.h"
#include "utf8.h"
