#!/usr/bin/env python3
"""Names, as file:line, every wait in the tests' C++ sources whose limit is a
literal that does not go through support/wait_limit.h; exits 1 when there is one.

    check_wait_limits.py [tests folder]

A limit goes through testing::wait_limit or wait_limit_ms, or through a
helper of the tests that applies one of them to the limit it is given (the
helpers are found by reading them). A span that must not grow on a busy
machine says so with testing::quiet_window (a check that nothing more
happens) or testing::poll_step (one turn of a loop that a limit bounds).
Qt's waits called without a limit count as literals: Qt's own.

A fixed wait (QTest::qWait, QThread::msleep/usleep/sleep, usleep,
std::this_thread::sleep_for) waits on no event: one whose span is a
literal is named unless that span is marked as testing::poll_step or
testing::quiet_window (with its reason beside it) or goes through
wait_limit. A span handed in by a caller is the caller's to mark.
"""
import re
import sys
from pathlib import Path

# std's wait_for and wait_until are members; the tests' helpers of those
# names are called without a receiver.
STD_NAMES = {"wait_for", "wait_until"}
NOT_WAITS = {"wait_limit", "wait_limit_ms", "report_wait_limit", "least_wait", "qWait", "waitpid"}
QT_OWN_LIMIT = {  # Qt's waits that have a limit of their own, by the number of arguments before it
    **dict.fromkeys(["waitForStarted", "waitForFinished", "waitForReadyRead", "waitForConnected",
                     "waitForBytesWritten", "waitForDisconnected"], 0),
    "qWaitFor": 1, "qWaitForWindowExposed": 1, "qWaitForWindowActive": 1,
    "QTRY_VERIFY": 1, "QTRY_VERIFY2": 2, "QTRY_COMPARE": 2,
}
NUMBER = r"[\d'*+ ]*\d"
DURATION = re.compile(rf"(?:std::)?(?:chrono::)?(?:milliseconds|seconds|minutes)\({NUMBER}\)|{NUMBER}(?:ms|s|min)")
LITERAL = re.compile(rf"{DURATION.pattern}|{NUMBER}")
CALL = re.compile(r"(\.|->)?\s*\b(\w*(?:wait|until)\w*|QTRY_\w+|singleShot)\s*\(", re.I)
# Where a limit follows: a deadline, a timer's budget, a constant named for a limit.
DEADLINE = re.compile(r"clock::now\(\)\s*\+|QDeadlineTimer\s*\w*\s*[({]|\.elapsed\(\)\s*[<>]=?|hasExpired\("
                      r"|\bconst(?:expr)?\s+[\w:<>]+\s+\w*(?i:timeout|limit|deadline)\w*\s*=")
# A parameter that is a limit: a duration, or a number of milliseconds.
LIMIT_PARAM = re.compile(r"(?:chrono::)?(?:milliseconds|seconds)\s+(\w+)|\bint\s+(\w*_ms|\w*(?:timeout|limit)\w*)\b")
FUNCTION = re.compile(r"\b(\w+)\s*\(")
BODY = re.compile(r"\s*(?:const\s*)?(?:override\s*)?\{")
FIXED_WAIT = re.compile(r"(?:\bQTest::qWait|\bQThread::(?:msleep|usleep|sleep)|\b(?:std::)?this_thread::sleep_for"
                        r"|(?<![\w.>])(?:::)?usleep)\s*\(")
MARKED = re.compile(r"\b(?:poll_step|quiet_window|wait_limit|wait_limit_ms)\s*\(")
STRIPPED = re.compile(r'R"([^(\s]*)\((?:.|\n)*?\)\1"|"(?:\\.|[^"\\\n])*"|(?<![\w\'])\'(?:\\.|[^\'\\\n])+\'|//[^\n]*|/\*(?:.|\n)*?\*/')


def blank(text):
    """The text with its comments and strings as spaces, lines kept where they were."""
    return STRIPPED.sub(lambda m: re.sub(r"[^\n]", " ", m.group()), text)


def arguments(text, start):
    """The top-level arguments of the call whose '(' is at text[start - 1], and where it closes."""
    args, depth, begin = [], 0, start
    for i in range(start, len(text)):
        c = text[i]
        if c in "([{":
            depth += 1
        elif c in ")]}" and depth > 0:
            depth -= 1
        elif c in ")}" or (c == "," and depth == 0):
            args.append(text[begin:i].strip())
            begin = i + 1
            if c != ",":
                return [a for a in args if a], i
    return [], len(text)


def operand(text, start):
    """The operand that starts at text[start]: a name or number, with any call's parentheses."""
    m = re.compile(r"\s*[\w:']+\s*").match(text, start)
    end = m.end() if m else start
    if text[end:end + 1] not in ("(", "{"):
        return text[start:end].strip()
    return text[start:arguments(text, end + 1)[1] + 1].strip()


def is_literal(expr, durations_only=False):
    return (DURATION if durations_only else LITERAL).fullmatch(expr.strip()) is not None


def through_helper(receiver, name, applying):
    return name in applying and not (receiver and name in STD_NAMES)


def helpers(files):
    """The tests' functions that take a limit, as (path, name, offset, limit parameters, body), and
    the names of those that apply wait_limit to it (themselves or through another such helper)."""
    found = []
    for path, text in files.items():
        for m in FUNCTION.finditer(text):
            args, close = arguments(text, m.end())
            params = {p for a in args for g in LIMIT_PARAM.findall(a) for p in g if p}
            body = BODY.match(text, close + 1)
            if params and body and m.group(1) not in {"if", "for", "while", "switch"}:
                found.append((path, m.group(1), m.start(1), params, text[body.end():arguments(text, body.end())[1]]))
    applying = set()
    for _ in range(3):
        for _, name, _, params, body in found:
            if "wait_limit" in body or any(through_helper(c.group(1), c.group(2), applying) and
                                           params & set(arguments(body, c.end())[0]) for c in CALL.finditer(body)):
                applying.add(name)
    return found, applying


def offending(text, applying):
    """(offset, what) of each wait in `text` (comments and strings blanked) with a literal limit."""
    for m in CALL.finditer(text):
        receiver, name = m.group(1), m.group(2)
        if name in NOT_WAITS or through_helper(receiver, name, applying):
            continue
        args = arguments(text, m.end())[0]
        if QT_OWN_LIMIT.get(name) == len(args):
            yield m.start(2), f"{name} with Qt's own limit"
        elif name.startswith("QTRY_") or name == "singleShot":
            limit = args[-1 if name.startswith("QTRY_") else 0] if args else ""
            if is_literal(limit) and limit != "0":
                yield m.start(2), f"{name} with a literal limit"
        elif any(is_literal(a, durations_only=name in STD_NAMES) for a in args):
            yield m.start(2), f"{name} with a literal limit"
    for m in DEADLINE.finditer(text):
        if is_literal(operand(text, m.end())):
            yield m.start(), "a deadline or limit at a literal"
    for m in FIXED_WAIT.finditer(text):
        span = " ".join(arguments(text, m.end())[0])
        if re.search(r"\d", span) and not MARKED.search(span):
            yield m.start(), "a fixed wait neither a poll step nor a quiet window"


def raw_helpers(found, applying):
    """(path, offset, what) of each helper whose limit parameter reaches a wait as it is."""
    for path, name, offset, params, body in found:
        waits = [set(arguments(body, c.end())[0]) for c in CALL.finditer(body)]
        waits += [{operand(body, d.end())} for d in DEADLINE.finditer(body)]
        if name not in applying and any(params & w for w in waits):
            yield path, offset, f"{name} waits for its limit without wait_limit"


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent)
    files = {p: blank(p.read_text(encoding="utf-8", errors="replace")) for p in sorted(root.rglob("*"))
             if p.suffix in {".cpp", ".h"} and p.relative_to(root).parts[:2] != ("fuzz", "corpus")}
    found, applying = helpers(files)
    places = [(path, offset, what) for path, text in files.items() for offset, what in offending(text, applying)]
    places += raw_helpers(found, applying)
    places = sorted((path, files[path].count("\n", 0, offset) + 1, what) for path, offset, what in places)
    for path, line, what in places:
        print(f"{path.relative_to(root.parent)}:{line}: {what}")
    if places:
        print(f"{len(places)} waits whose limit does not go through tests/support/wait_limit.h", file=sys.stderr)
    return 1 if places else 0


if __name__ == "__main__":
    sys.exit(main())
