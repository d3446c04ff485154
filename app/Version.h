#pragma once
// The program's version, from the project's, and the commit it was built from.
#include <string>

// "0.9.0"
const char* ProgramVersion();
// "horror 0.9.0 (commit 1a2b3c4d5e6f)"
std::string VersionLine();
