#!/usr/bin/env python3
"""What scripts/test-summary.py says of a stage that failed or did not run, from stage logs
shaped as the test command writes them."""
import importlib.util
import io
import pathlib
import sys
import tempfile
import unittest
from contextlib import redirect_stdout

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "test-summary.py"
module_source = importlib.util.spec_from_file_location("test_summary", SCRIPT)
summary = importlib.util.module_from_spec(module_source)
module_source.loader.exec_module(summary)

DESKTOP_WAIT = """\
== the suites
1/3 Test #2: gnome_desktop ....................***Failed   95.12 sec
[ RUN      ] GnomeDesktop.KeyChangedInTheDialogMovesTheShortcut
/home/tester/hayamiru/tests/wayland/gnome_shell.h:186: Failure
Value of: QTest::qWaitFor([&] { return seen; }, 5000)
  Actual: false
Expected: true
XWayland did not see the pointer arrive at (500, 300) within 60 s
[  FAILED  ] GnomeDesktop.KeyChangedInTheDialogMovesTheShortcut (8123 ms)
2/3 Test #1: wayland_hot_key ..................   Passed   40.00 sec
The following tests FAILED:
\t  2 - gnome_desktop (Failed)
Errors while running CTest
"""

ACCOUNTED_WAIT = """\
1/3 Test #3: gnome_portal .....................***Failed   95.12 sec
/home/tester/hayamiru/tests/wayland/gnome_portal_test.cpp:83: Failure
Value of: shell_.waitForWindow(kGnomeDialog)
  Actual: false (no window "Add Keyboard Shortcuts" appeared within 60 s; the windows: a|b)
Expected: true
""" + "the program's output, line by line\n" * 100 + """\
[  FAILED  ] GnomePortal.KeyAddedInGnomesDialog (61000 ms)
"""

SESSION_WAIT = """\
1/3 Test #1: wayland_hot_key ..................***Failed    12.00 sec
with_kwin_session: KWin's global shortcuts did not come up
==> kwin.log <==
Errors while running CTest
"""

CTEST_ONLY = """\
1/3 Test #3: gnome_portal .....................***Timeout 400.00 sec
[ RUN      ] GnomePortal.KeyAddedInGnomesDialog
Errors while running CTest
"""

BUILD_ERROR = """\
[12/80] Building CXX object ui/qt/CMakeFiles/x.dir/y.cpp.o
FAILED: ui/qt/CMakeFiles/x.dir/y.cpp.o
/usr/bin/g++ -c y.cpp
ui/qt/y.cpp:10:5: error: unused variable 'z' [-Werror=unused-variable]
"""

UNINSTALLABLE = """\
fresh root: installing the packages of 'desktops'
Some packages could not be installed. This may mean that you have
The following packages have unmet dependencies:
 kwin-wayland : Depends: libkwin6 (= 4:6.7.4-1) but it is not going to be installed
E: Unable to correct problems, you have held broken packages.
fresh root: NOT RUN: the packages of 'desktops' cannot be installed from forky at present
"""

NO_CANDIDATE = """\
E: Package 'gnome-shell' has no installation candidate
fresh root: NOT RUN: the packages of 'desktops' cannot be installed from forky at present
"""


class Summary(unittest.TestCase):
    def run_summary(self, logs, arguments):
        with tempfile.TemporaryDirectory() as folder:
            for name, text in logs.items():
                (pathlib.Path(folder) / name).write_text(text)
            out = io.StringIO()
            argv = sys.argv
            sys.argv = ["test-summary.py", folder, *arguments]
            try:
                with redirect_stdout(out):
                    summary.main()
            finally:
                sys.argv = argv
            return out.getvalue()

    def test_first_error_of_a_failed_stage(self):
        cases = [
            ("a check's message, where the wait names what it waited for", DESKTOP_WAIT,
             "gnome_desktop: gnome_shell.h:186: XWayland did not see the pointer arrive "
             "at (500, 300) within 60 s", ":4)"),
            ("a check's own account, before the rest of its message", ACCOUNTED_WAIT,
             "gnome_portal: gnome_portal_test.cpp:83: no window \"Add Keyboard Shortcuts\" "
             "appeared within 60 s; the windows: a|b the program's output", ":2)"),
            ("a session's service that did not come up", SESSION_WAIT,
             "wayland_hot_key: with_kwin_session: KWin's global shortcuts did not come up",
             ":2)"),
            ("CTest's line where the test said nothing more", CTEST_ONLY,
             "***Timeout", ":1)"),
            ("the compiler's error, not ninja's line", BUILD_ERROR,
             "error: unused variable 'z'", ":4)"),
        ]
        for what, log, expected, line in cases:
            with self.subTest(what):
                said = self.run_summary({"stage.log": log}, ["stage.log=the stage"])
                self.assertIn("FAILED: the stage", said)
                error = next(l for l in said.splitlines() if "first error" in l)
                self.assertIn(expected, error)
                self.assertIn(line, error)
                self.assertLess(len(error), 600)

    def test_a_stage_not_run_names_apts_reason_and_is_not_failed(self):
        cases = [
            ("unmet dependencies", UNINSTALLABLE,
             "kwin-wayland : Depends: libkwin6 (= 4:6.7.4-1)", ":4)"),
            ("no candidate", NO_CANDIDATE,
             "E: Package 'gnome-shell' has no installation candidate", ":1)"),
        ]
        for what, log, expected, line in cases:
            with self.subTest(what):
                said = self.run_summary({"forky.log": log},
                                        ["--not-run", "forky.log=Debian forky"])
                self.assertIn("NOT RUN: Debian forky", said)
                self.assertNotIn("FAILED", said)
                why = next(l for l in said.splitlines() if "why" in l)
                self.assertIn(expected, why)
                self.assertIn(line, why)

    def test_failed_and_not_run_stages_together(self):
        said = self.run_summary({"debian13.log": SESSION_WAIT, "forky.log": UNINSTALLABLE},
                                ["debian13.log=Debian 13", "--not-run", "forky.log=forky"])
        self.assertIn("FAILED: Debian 13", said)
        self.assertIn("NOT RUN: forky", said)
        self.assertNotIn("FAILED: forky", said)


if __name__ == "__main__":
    unittest.main()
