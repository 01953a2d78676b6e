#!/usr/bin/env python3
"""Prints how much of each file reader its fuzz corpus reaches.

    coverage_report.py BUILD PROFILE_DIR [--regions N]

BUILD is a coverage build of the fuzz targets (scripts/fuzz_coverage makes
it), PROFILE_DIR holds one <target>.profdata per target, merged from the
replay of its corpus. For each reader: the lines of its sources that ran,
over every line and over the lines of the bytes path (what the target can
reach from its input). What lies outside the bytes path is set aside by
function, each with the reason, and listed with its line count; then the
largest stretches of the bytes path that no input reached.
"""
import argparse
import json
import os
import re
import subprocess
import sys

LLVM_COV = os.environ.get("LLVM_COV", "llvm-cov-14")
CXXFILT = os.environ.get("LLVM_CXXFILT", "llvm-cxxfilt-14")

IMPORTER = "src/formats/importer/"
# Code a target cannot reach from its input, set aside from the bytes path:
# (source file, pattern of the demangled function name, reason).
FILE_IO = "file I/O (the target hands the reader bytes, or writes its files where nothing fails)"
LOG_TEXT = "log and display text (the target silences the reader's log)"
WRITER = "writers the reading path does not call"
NOT_CALLED = "called by nothing the import runs (the tests' helpers, or no caller yet)"
OUTSIDE = [
    ("pmx/pmx.cpp", r"::log_(bone|material|rigid|joint)\(|::banner\(|::py_float|::repr\[|::format_vec", LOG_TEXT),
    ("pmx/pmx.cpp", r"^tarvix::pmx::save\(", FILE_IO),
    ("pmx/pmx_stream.cpp", r"FileWriteStream::(open|commit|close|FileWriteStream)\b|::open_failure\(", FILE_IO),
    ("vmd.cpp", r"FileInStream|FileOutStream|::os_error\(|::open_file\(|File::(load|save)\(std::(optional|filesystem)",
     FILE_IO),
    ("vmd.cpp", r"^tarvix::vmd::(set_log_sink|to_string)|::reals_text\b", LOG_TEXT),
    ("zelvo_fb/zelvo_fb.cpp", r"::chip_id_text\b", LOG_TEXT),
    ("common/gltf.cpp", r"::pack_glb\(", WRITER),
    ("gltf2_addon_vrm_importer.cpp", r"::import_vrm_skeleton\(std::filesystem|::import_vrm\(\)", FILE_IO),
    ("vrm_parser.cpp", r"^tarvix::importer::VrmParser::parse\(\)", FILE_IO),
    ("vrm_parser.cpp", r"::remove_unsafe_path_chars\b", NOT_CALLED),
    ("abstract_base_vrm_importer.cpp", r"::(axis_glb_to_blender|use_fake_user_for_thumbnail)\(", NOT_CALLED),
    ("common/gltf.cpp", r"^tarvix::importer::parse_glb\(std::span", NOT_CALLED),
    ("common/json.cpp", r"::kind_label\(", NOT_CALLED),
    ("zelvo_records.cpp", r"::load_v1\(", NOT_CALLED),
    ("gltf2_addon_vrm_importer.cpp", r"::report_to_stderr\(", LOG_TEXT),
    ("body_template.cpp", r"^tarvix::load_body_template\(", FILE_IO),
    ("config_source.cpp", r"::keep_unreadable_aside\(", FILE_IO),
]

# Settings code beside the readers (saving, the settings thread, the
# callbacks, the parameter block for the engine): the settings readers are
# these functions of their files (and the stored-form readers of config_item.cpp).
SETTINGS_READ = (r"^tarvix::TarvConfig::(load|read_file|unrotate|apply_map|keep_unreadable_aside)\(|"
                 r"::(log_dropped|is_node_id|is_int_below)\(|"
                 r"^tarvix::(catalogue::)?(node_map_check|node_list_check|load_tarv_setting|read_tarv_setting)\(")
ITEM_READ = r"(Serializer|Validator)::|::deserialize|::validate|::check\("

# Blocks that only format log lines the target silences, set aside line by
# line: (source file, pattern of the block's first line).
LOG_BLOCKS = [
    ("pmx/pmx.cpp", r"^\s*if \(log_enabled\("),
]

# reader, fuzz target, its sources, and the pattern of its functions in
# files it shares with other code (None: every function of its sources)
READERS = [
    ("PMX", "pmx_fuzz", [IMPORTER + "pmx/pmx.cpp", IMPORTER + "pmx/pmx_stream.cpp", IMPORTER + "pmx/pmx_text.cpp",
                         IMPORTER + "parse_pmx.cpp"], None),
    ("VRM", "vrm_fuzz", [IMPORTER + f for f in (
        "parse_glb_data.cpp", "gltf_document_preparation.cpp", "gltf2_addon_vrm_importer.cpp",
        "abstract_base_vrm_importer.cpp", "vrm_parser.cpp", "vrm_bone_nodes.cpp", "common/json.cpp",
        "common/gltf.cpp")], None),
    ("pickle", "pickle_fuzz", ["src/formats/pickle.cpp"], None),
    ("settings file", "config_file_fuzz",
     ["src/core/common/config.cpp", "src/core/common/config_source.cpp", "src/core/common/config_item.cpp"],
     SETTINGS_READ + "|" + ITEM_READ),
    ("settings import", "tarv_setting_fuzz",
     ["src/core/common/config.cpp", "src/core/common/config_source.cpp", "src/core/common/config_item.cpp"],
     r"^tarvix::TarvConfig::apply_map\(|^tarvix::read_tarv_setting\(|"
     r"^tarvix::(catalogue::)?(node_map_check|node_list_check)\(|::(log_dropped|is_node_id|is_int_below)\(|" + ITEM_READ),
    ("VMD", "vmd_fuzz", [IMPORTER + "vmd.cpp"], None),
    ("engine records", "zelvo_fb_fuzz", ["src/formats/zelvo_fb/zelvo_fb.cpp", "src/core/zelvo_worker/zelvo_records.cpp"], None),
    ("body template", "body_template_fuzz", ["src/formats/body_template.cpp"], None),
    ("ddm", "ddm_fuzz", ["src/formats/ddm.cpp"], None),
]


def run(args, input_text=None):
    return subprocess.run(args, check=True, capture_output=True, text=True, input=input_text).stdout


def line_counts(binary, profile, sources):
    """{source: {line: 0 or 1}} for the lines of `sources` that hold code."""
    out = run([LLVM_COV, "export", binary, "-instr-profile=" + profile, "-format=lcov", "-skip-functions"])
    wanted = set(sources)
    counts, current = {}, None
    for text in out.splitlines():
        if text.startswith("SF:"):
            path = os.path.realpath(text[3:])
            current = counts.setdefault(path, {}) if path in wanted else None
        elif text.startswith("DA:") and current is not None:
            line, count = text[3:].split(",")[:2]
            current[int(line)] = max(current.get(int(line), 0), 1 if int(count) > 0 else 0)
    return counts


def function_spans(binary, profile, sources):
    """[(source, first line, last line, demangled name)] of the functions of `sources`."""
    data = json.loads(run([LLVM_COV, "export", binary, "-instr-profile=" + profile, "-format=text",
                           "-skip-expansions"]))
    wanted = set(sources)
    spans = {}
    for function in data["data"][0]["functions"]:
        source = os.path.realpath(function["filenames"][0])
        if source not in wanted:
            continue
        lines = [(r[0], r[2]) for r in function["regions"] if r[5] == 0 and r[7] == 0]
        if not lines:
            continue
        key = (source, function["name"])
        lo, hi = spans.get(key, (min(l for l, _ in lines), max(h for _, h in lines)))
        spans[key] = (min([lo] + [l for l, _ in lines]), max([hi] + [h for _, h in lines]))
    names = sorted({n for _, n in spans})
    demangled = dict(zip(names, run([CXXFILT], "\n".join(names)).splitlines())) if names else {}
    return [(s, lo, hi, demangled.get(n, n)) for (s, n), (lo, hi) in spans.items()]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("profiles")
    parser.add_argument("--regions", type=int, default=6, help="unreached stretches listed per reader")
    args = parser.parse_args()
    root = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))
    table = []
    details = []
    for reader, target, rel_sources, only in READERS:
        binary = os.path.join(args.build, "bin", target)
        profile = os.path.join(args.profiles, target + ".profdata")
        if not os.path.exists(profile):
            print(f"{reader}: no profile ({profile})", file=sys.stderr)
            continue
        sources = [os.path.join(root, s) for s in rel_sources]
        counts = line_counts(binary, profile, sources)
        spans = function_spans(binary, profile, sources)
        if only:
            # Only the lines of the reader's own functions count.
            kept = {}
            for source, lo, hi, name in spans:
                if re.search(only, name):
                    for line in range(lo, hi + 1):
                        if line in counts.get(source, {}):
                            kept.setdefault(source, {})[line] = counts[source][line]
            counts = kept
        aside = {}  # (source, line) -> reason
        aside_names = {}
        for source, lo, hi, name in spans:
            for suffix, pattern, reason in OUTSIDE:
                if source.endswith("/" + suffix) and re.search(pattern, name):
                    for line in range(lo, hi + 1):
                        if line in counts.get(source, {}):
                            aside[(source, line)] = reason
                    aside_names.setdefault(reason, set()).add(f"{os.path.basename(source)} {name.split('(')[0]}")
                    break
        for source in counts:
            for suffix, pattern in LOG_BLOCKS:
                if not source.endswith("/" + suffix):
                    continue
                with open(source, encoding="utf-8") as f:
                    text = f.read().split("\n")
                for i, line in enumerate(text):
                    if not re.search(pattern, line):
                        continue
                    depth, j = 0, i
                    while j < len(text):
                        depth += text[j].count("{") - text[j].count("}")
                        if j + 1 in counts[source]:
                            aside[(source, j + 1)] = LOG_TEXT
                        if depth <= 0 and "{" in "".join(text[i:j + 1]):
                            break
                        j += 1
                aside_names.setdefault(LOG_TEXT, set()).add(f"{os.path.basename(source)} blocks under log_enabled")
        total = reached = path_total = path_reached = 0
        stretches = []
        for source in sorted(counts):
            run_start = run_end = None
            run_lines = 0
            for line in sorted(counts[source]):
                hit = counts[source][line]
                total += 1
                reached += hit
                if (source, line) in aside:
                    continue
                path_total += 1
                path_reached += hit
                if hit:
                    if run_start is not None:
                        stretches.append((run_lines, source, run_start, run_end))
                    run_start = None
                elif run_start is None:
                    run_start, run_end, run_lines = line, line, 1
                else:
                    run_end, run_lines = line, run_lines + 1
            if run_start is not None:
                stretches.append((run_lines, source, run_start, run_end))
        pct = 100.0 * reached / total if total else 0.0
        path_pct = 100.0 * path_reached / path_total if path_total else 0.0
        table.append((reader, target, reached, total, pct, path_reached, path_total, path_pct))
        lines = [f"== {reader} ({target})"]
        by_reason = {}
        for (source, line), reason in aside.items():
            by_reason[reason] = by_reason.get(reason, 0) + 1
        for reason, n in sorted(by_reason.items()):
            lines.append(f"   outside the bytes path, {n} lines, {reason}: " + ", ".join(sorted(aside_names[reason])))
        stretches.sort(key=lambda s: (-s[0], s[1], s[2]))
        for n, source, lo, hi in stretches[:args.regions]:
            owner = [(b - a, name) for s, a, b, name in spans if s == source and a <= lo <= b]
            where = re.sub(r"^[^:]*\.cxx:", "", min(owner)[1].split("(")[0]) if owner else ""
            lines.append(f"   not reached: {os.path.relpath(source, root)}:{lo}-{hi} ({n} lines) {where}")
        details.append("\n".join(lines))

    print(f"{'reader':<16} {'target':<19} {'lines reached':>16} {'':>7}  {'bytes path':>16} {'':>7}")
    for reader, target, reached, total, pct, path_reached, path_total, path_pct in table:
        print(f"{reader:<16} {target:<19} {reached:>7} of {total:<6} {pct:6.1f}%  "
              f"{path_reached:>7} of {path_total:<6} {path_pct:6.1f}%")
    print()
    print("\n".join(details))
    return 0


if __name__ == "__main__":
    sys.exit(main())
