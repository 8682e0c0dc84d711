// How long a desktop test waits at most for what it expects: the compositor, the portal or the
// program to show or say something. A wait ends as soon as that happens, so the limit matters
// only to a run that fails; it is generous because a sanitizer build of Qt programs beside a
// compositor, on a machine whose cores other work keeps busy, takes seconds where an idle one
// takes a fraction. Waits that show that something does NOT happen keep short times of their
// own.

#pragma once

namespace hayamiru::desktop_tests {

constexpr int kPatience = 60000;

}  // namespace hayamiru::desktop_tests
