// Where the prepared content is when no --content is given: beside the program that runs.
//
// - An installed program finds it at a fixed path relative to its own folder (the build passes
//   that relative path in, "../share/quillmoor/content" for the usual layout), so the same
//   files work from any prefix and from an unpacked package.
// - A program in the build folder finds the "content" folder the build wrote next to it.
// The program's folder comes from /proc/self/exe, symbolic links resolved, so a link to the
// program from elsewhere (a folder on PATH) still finds the content.
#pragma once

#include <string>

namespace qm::desktop {

// The folder holding the running program, without a trailing '/'; empty if it is unknown.
std::string programFolder();

// The first of `folder`/`installedRelative` and `folder`/content that is a folder; the first
// one when neither is, so that a message about missing content names the installed place.
std::string findContentRoot(const std::string& folder, const std::string& installedRelative);

// findContentRoot for the running program and the build's relative path.
std::string defaultContentRoot();

}  // namespace qm::desktop
