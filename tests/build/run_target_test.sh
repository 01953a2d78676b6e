#!/usr/bin/env bash
# Whether the program's target, the one target the run command builds, also
# builds everything the build lays into the prepared working folder (work/):
# every step of the whole build whose command or output names work/ must be
# a step of that target too, or a fresh clone's first run starts in a folder
# without its body template, voice prompts or preview. Read from ninja's own
# graph of the build tree, so a new step is checked without anyone listing it.
#   run_target_test.sh BUILD_TREE [TARGET]
set -euo pipefail
tree=$1
target=${2:-tarvix}
cd "$tree"
work="$(pwd)/work/"

# The steps that write into the working folder: those whose outputs lie in
# it, and those whose commands name it (by its absolute path, or relative to
# the tree, where ninja runs them).
names_work() { grep -F -e "$work" -e " work/" -e "'work/" -e '"work/' || true; }
mapfile -t outputs < <(ninja -t targets all | sed 's/: [^:]*$//' | grep -e '^work/' -e "^$work" || true)
all_steps=$({ ninja -t commands all | names_work
              [ "${#outputs[@]}" -eq 0 ] || ninja -t commands -s "${outputs[@]}"; } | sort -u)
# Everything building the target runs, its order-only prerequisites included.
run_steps=$(ninja -t commands "$target" | sort -u)
missing=$(comm -23 <(echo "$all_steps") <(echo "$run_steps"))

status=0
if [ -z "$all_steps" ]; then
  echo "no step of the build names $work: the check reads the wrong tree"; status=1
fi
if [ -n "$missing" ]; then
  echo "steps that write into work/ but are not built with '$target':"
  echo "$missing" | cut -c1-400 | sed 's/^/  /'
  status=1
fi
[ "$status" -eq 0 ] && echo "'$target' builds all $(echo "$all_steps" | wc -l) steps that write into work/"
exit "$status"
