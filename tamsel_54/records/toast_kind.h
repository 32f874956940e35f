// What an answer's toast says about the answer. The page marks the two apart
// by more than their words (a sign and a border); it learns which is which
// from this, never from the text.
#pragma once

enum class ToastKind { Right, Wrong };
