// Test hook for the log writer: a fault that cuts an append short.
#pragma once

// Asked before every append; when it gives true, half of the text is written
// and the append then fails as a full disk would.
using AppendFault = bool (*)();
void set_append_fault_for_tests(AppendFault fault);
