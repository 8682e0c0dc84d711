#!/usr/bin/env python3
"""The end of the test command's output: which tests passed only at their second run under
Wine, and how many tests were skipped and why, so that a flaky or silently skipped test is
seen instead of hidden in a passing run.

    test-summary.py REPORTS_DIR

REPORTS_DIR holds CTest's JUnit reports: one per suite (SUITE.xml), and windows-rerun.xml
for the second run of the Windows tests that failed at the first.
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


if __name__ == "__main__":
    main()
