#!/usr/bin/env python3
"""The end of the test command's output: which tests passed only at their second run under
Wine, how many tests were skipped and why, so that a flaky or silently skipped test is seen
instead of hidden in a passing run, and for each stage that failed its first error, which
otherwise stands a thousand lines above.

    test-summary.py REPORTS_DIR [LOG=STAGE...] [--not-run LOG=STAGE...]

REPORTS_DIR holds CTest's JUnit reports: one per suite (SUITE.xml), and windows-rerun.xml
for the second run of the Windows tests that failed at the first. Each LOG=STAGE names a
stage that failed and its output, REPORTS_DIR/LOG; those after --not-run, stages that could
not run at all (their packages could not be installed), which are listed with the reason
their output gives, never counted as passed.
"""
import pathlib
import re
import sys
import xml.etree.ElementTree as ElementTree


def cases(report):
    """Yields (name, status, output) of each test in a report; a skipped test's status is
    "skipped", whatever CTest wrote."""
    for case in ElementTree.parse(report).getroot().iter("testcase"):
        output = "".join(case.findtext(tag) or "" for tag in ("system-out", "system-err"))
        status = case.get("status")
        skipped = case.find("skipped")
        if skipped is not None and status != "fail":
            message = skipped.get("message") or ""
            # Skipped by its own word (GoogleTest's SKIPPED, or the skip exit code): the
            # reason is in its output; otherwise CTest's message says why it did not run.
            if message.startswith("SKIP_") or not message:
                status = "skipped"
            else:
                status, output = "skipped", message
        yield case.get("name"), status, output


def skip_reason(output):
    """GoogleTest writes the reason on the lines after "Skipped"; other tests say it last."""
    lines = output.splitlines()
    for i, line in enumerate(lines):
        if re.search(r"(^|: )Skipped$", line):
            reason = " ".join(l.strip() for l in lines[i + 1 :] if l.strip()
                              and not l.startswith("["))
            return reason or "no reason given"
    said = [line.strip() for line in lines if line.strip() and not line.startswith("[")]
    return said[-1] if said else "no reason given"


# Lines that say what went wrong: a compiler's or CMake's error, a build step or test that
# failed, a test that timed out or crashed, a check of the release files.
ERROR_LINE = re.compile(r"[Ee]rror:|CMake Error|FAILED|\*\*\*(Failed|Timeout|Exception)|"
                        r"Errors while running CTest|differs when built twice|"
                        r"^E: |No such file|command not found|not installed")
# The second run of the tests that failed: what failed then is what counts.
RERUN_MARK = re.compile(r"^== .*once more")
# CTest's line for a test that failed, after which --output-on-failure prints its output.
CTEST_FAILED = re.compile(r"\*\*\*(Failed|Exception)|\*\*\*Timeout")
CTEST_RESULT = re.compile(r"^\s*\d+/\d+ Test +#\d+:")
# GoogleTest's "FILE:LINE: Failure", and the lines of its own that follow it; what is left is
# the test's message, which names what it waited for.
GTEST_FAILURE = re.compile(r"^(.*?):(\d+): Failure$")
GTEST_DETAIL = re.compile(r"^(Value of:|  Actual:|Expected|Which is:|  Which is:|\s*$)")
GTEST_ACCOUNT = re.compile(r"^  Actual: false \((.*)\)$")
# A message with a program's whole output in it is cut there; the log has the rest.
MESSAGE_LENGTH = 400
# A desktop session's script that gave up waiting for a service.
SESSION_WAIT = re.compile(r"^with_\w+_session: .*(did not come up|is not installed)")


def test_message(lines, start):
    """What the failed test whose output starts at lines[start] said went wrong: the message
    of its first failed check, or its session's, else None."""
    for i in range(start, len(lines)):
        line = lines[i]
        if CTEST_RESULT.match(line):
            break
        if SESSION_WAIT.match(line):
            return i + 1, line.strip()
        failure = GTEST_FAILURE.match(line)
        if failure:
            said = []
            for following in lines[i + 1 :]:
                if following.startswith("[") or GTEST_FAILURE.match(following):
                    break
                # A check's own account of what it waited for: "Actual: false (...)".
                account = GTEST_ACCOUNT.match(following)
                if account:
                    said.append(account.group(1))
                elif not GTEST_DETAIL.match(following):
                    said.append(following.strip())
            where = f"{pathlib.Path(failure.group(1)).name}:{failure.group(2)}"
            message = " ".join(said) or lines[i + 1].strip()
            if len(message) > MESSAGE_LENGTH:
                message = message[:MESSAGE_LENGTH] + " ..."
            return i + 1, f"{where}: {message}"
    return None


def first_error(log):
    """(line number, text) of the first line in the log that says what went wrong; ninja's
    "FAILED: target" is followed by the compiler's own words, which are shown instead."""
    lines = log.read_text(errors="replace").splitlines()
    start = next((i + 1 for i, line in enumerate(lines) if RERUN_MARK.match(line)), 0)
    for i in range(start, len(lines)):
        if not ERROR_LINE.search(lines[i]):
            continue
        if lines[i].startswith("FAILED: "):
            for j in range(i + 1, min(i + 60, len(lines))):
                if re.search(r"error:|CMake Error", lines[j]):
                    return j + 1, lines[j].strip()
        if CTEST_FAILED.search(lines[i]):
            said = test_message(lines, i + 1)
            if said:
                test = lines[i].split(":", 1)[1].split("...")[0].strip()
                return said[0], f"{test}: {said[1]}"
        return i + 1, lines[i].strip()
    said = [(i + 1, line.strip()) for i, line in enumerate(lines) if line.strip()]
    return said[-1] if said else (0, "no output")


def report_failed_stages(reports, failed):
    for entry in failed:
        log_name, _, stage = entry.partition("=")
        log = reports / log_name
        print(f"FAILED: {stage}")
        if log.exists():
            number, text = first_error(log)
            print(f"  first error ({log}:{number}): {text}")


# apt's reason for packages it cannot install: the package whose dependencies are unmet, else
# its error.
APT_REASON = re.compile(r"^ \S+ : (Pre)?Depends: |^ \S+ : (Breaks|Conflicts): |^E: ")


def report_stages_not_run(reports, not_run):
    for entry in not_run:
        log_name, _, stage = entry.partition("=")
        log = reports / log_name
        print(f"NOT RUN: {stage}")
        if not log.exists():
            continue
        lines = log.read_text(errors="replace").splitlines()
        reasons = [(i + 1, line.strip()) for i, line in enumerate(lines)
                   if APT_REASON.search(line)]
        unmet = [reason for reason in reasons if not reason[1].startswith("E: ")]
        number, text = (unmet or reasons or [(0, "no reason given")])[0]
        print(f"  why ({log}:{number}): {text}")


def main():
    reports = pathlib.Path(sys.argv[1])
    print("== summary")

    first = reports / "windows.xml"
    rerun = reports / "windows-rerun.xml"
    if first.exists():
        failed_first = {name for name, status, _ in cases(first) if status == "fail"}
        again = {name: status for name, status, _ in cases(rerun)} if rerun.exists() else {}
        flaky = sorted(name for name in failed_first if again.get(name) == "run")
        if flaky:
            print(f"Wine: {len(flaky)} test(s) passed only at their second run:")
            for name in flaky:
                print(f"  {name}")
        elif not failed_first:
            print("Wine: every test passed at its first run")
        still = sorted(name for name in failed_first if again.get(name) != "run")
        if still:
            print(f"Wine: {len(still)} test(s) failed twice: {', '.join(still)}")

    skipped = {}
    for report in sorted(reports.glob("*.xml")):
        if report.name == rerun.name:
            continue
        for name, status, output in cases(report):
            if status in ("skipped", "notrun", "disabled"):
                reason = skip_reason(output) if status == "skipped" else status
                skipped.setdefault(reason, []).append(f"{report.stem}: {name}")
    total = sum(len(names) for names in skipped.values())
    if total == 0:
        print("Skipped: none")
    else:
        print(f"Skipped: {total} test(s)")
        for reason, names in sorted(skipped.items()):
            print(f"  {len(names)} because {reason}")
            for name in names:
                print(f"      {name}")
    stages = sys.argv[2:]
    split = stages.index("--not-run") if "--not-run" in stages else len(stages)
    report_failed_stages(reports, stages[:split])
    report_stages_not_run(reports, stages[split + 1 :])


if __name__ == "__main__":
    main()
