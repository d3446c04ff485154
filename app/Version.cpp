/*
 * Builds the version text from the build's version and commit macros.
 */
#include "Version.h"

#include "HorrorCommit.h"

const char* ProgramVersion() {
    return HORROR_VERSION;
}

std::string VersionLine() {
    return std::string("horror ") + HORROR_VERSION + " (commit " + HORROR_COMMIT + ")";
}
