#!/usr/bin/env bash
# What the README and the pages of docs/ tell a reader must be there:
# - every repository path they write in backticks or link to exists (a path
#   starts with a top-level file or folder of the checkout; `build/` is made,
#   not kept; a part in <angle brackets> or with a * is a placeholder, and
#   the folder before it must exist; a class path without extension names
#   its .h or .cpp);
# - every command of their ```sh blocks that runs a script of the repository
#   (scripts/..., tools/...) or a tool of the build (build/<preset>/tools/<x>/)
#   names one that exists (run by bash, or executable), and its --options and
#   RUN_*, MARMOT_* and PRESET variables are read by that script, a script
#   it calls or a program it starts;
# - every test command of those blocks selects at least one test of the
#   suite built in BUILD: the ctest arguments given to scripts/test.sh (its
#   -R, -E, -L ...) as `ctest -N` lists them, and a test program's
#   --gtest_filter as the program lists its cases (a program of
#   build/<preset>/tests/ is looked for in BUILD/tests/).
#   docs_paths_check.sh ROOT BUILD [FILE...]
# Without files it checks README.md and docs/*.md. A planted page of faults
# is checked first: a check that stopped finding them fails too.
set -euo pipefail
root="$(cd "$1" && pwd)"
build="$(cd "$2" && pwd)"
shift 2

# Top-level names of the checkout.
declare -A top_names
for name in "$root"/* "$root"/.[!.]*; do
  name="${name##*/}"
  [[ -e "$root/$name" && "$name" != build && "$name" != .git ]] && top_names[$name]=1
done

# path_fault TOKEN: sets `fault` to why the path is not there, empty when it is.
path_fault() {
  local path="$1" prefix="" part parts
  fault=""
  if [[ "$path" == *[\<\>\*]* ]]; then
    # The folder before the first placeholder part.
    IFS=/ read -r -a parts <<<"$path"
    for part in "${parts[@]}"; do
      [[ "$part" == *[\<\>\*]* ]] && break
      prefix="${prefix:+$prefix/}$part"
    done
    [ -d "$root/$prefix" ] || fault="no folder $prefix (before the placeholder of $path)"
    return 0
  fi
  [ -e "$root/$path" ] || [ -e "$root/$path.h" ] || [ -e "$root/$path.cpp" ] || fault="no $path"
}

# normalise PATH: sets `normal` to PATH with "." and ".." parts resolved
# (leading ".." parts stay).
normalise() {
  local part parts out=() IFS
  IFS=/ read -r -a parts <<<"$1"
  for part in "${parts[@]}"; do
    case "$part" in
      "" | .) ;;
      ..) if [ ${#out[@]} -gt 0 ] && [ "${out[-1]}" != .. ]; then unset 'out[-1]'; else out+=(..); fi ;;
      *) out+=("$part") ;;
    esac
  done
  IFS=/
  normal="${out[*]}"
}

# readers SCRIPT: the files that read a script's options and variables: the
# script, the repository scripts it runs (and theirs), and the sources of the
# build's programs it starts.
readers() {
  local todo=("$1") seen=" " file called dir
  while [ ${#todo[@]} -gt 0 ]; do
    file="${todo[0]}"
    todo=("${todo[@]:1}")
    [[ "$seen" == *" $file "* ]] && continue
    seen="$seen$file "
    [ -f "$root/$file" ] || continue
    echo "$root/$file"
    for called in $(grep -oE '(scripts|tools)/[A-Za-z0-9_./-]+\.sh' "$root/$file" | sort -u); do
      todo+=("$called")
    done
    for dir in $(grep -oE '/(tools/[A-Za-z0-9_-]+|linux)/[A-Za-z0-9_-]+' "$root/$file" | sed -E 's|^/||; s|/[^/]*$||' | sort -u); do
      [ -d "$root/$dir" ] && find "$root/$dir" -maxdepth 1 -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.sh' \)
    done
  done
}

# selection_fault ARG...: sets `fault` when the ctest arguments select no
# test of the suite in BUILD (or ctest refuses them). A build with a CTest
# test per case (MARMOT_TEST_EACH) names its tests after the cases, not the
# programs the documented selections name, so its selections go unchecked.
declare -A selection_cache
test_each=0
grep -qx 'MARMOT_TEST_EACH:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null && test_each=1
suite=""
selection_fault() {
  local key="$*" listed file
  fault=""
  [ "$test_each" = 0 ] || return 0
  # ctest -N rewrites the Testing/ log of the folder it lists, which may be
  # the log of the very run this check is part of: it lists a copy of the
  # build's test files instead.
  if [ -z "$suite" ]; then
    suite="$work/suite"
    while IFS= read -r file; do
      mkdir -p "$suite/${file%/*}"
      cp "$build/$file" "$suite/$file"
    done < <(cd "$build" && find . -name CTestTestfile.cmake -not -path './Testing/*')
  fi
  if [ -z "${selection_cache[$key]+set}" ]; then
    if ! listed="$(cd "$suite" && ctest -N "$@" 2>&1)"; then
      selection_cache[$key]="ctest refuses $*"
    elif [[ ! "$listed" =~ Total\ Tests:\ [0-9] || "$listed" =~ Total\ Tests:\ 0([^0-9]|$) ]]; then
      selection_cache[$key]="selects no test"
    else
      selection_cache[$key]=""
    fi
  fi
  fault="${selection_cache[$key]}"
}

# program_fault PROGRAM ARG...: sets `fault` when the build has no such test
# program or its arguments (a --gtest_filter) select none of its cases.
program_fault() {
  local program="$1" cases
  shift
  fault=""
  if [ ! -x "$build/$program" ]; then
    fault="no test program $program in the build"
    return 0
  fi
  cases="$("$build/$program" --gtest_list_tests "$@" 2>/dev/null | grep -c '^  [^ ]' || true)"
  [ "$cases" -gt 0 ] || fault="selects no test case of $program"
}

# command_faults FILE LINE COMMAND: one simple command of an sh block.
command_faults() {
  local where="$1:$2" words=() word i script="" direct=1 vars=() sources=() rest=()
  read -r -a words <<<"$3"
  for ((i = 0; i < ${#words[@]}; i++)); do
    word="${words[$i]//[\"\']/}"
    if [[ "$word" =~ ^build/[^/]+/(tests/[^/]+)$ ]]; then
      # A test program of the build, run by hand with its own filter.
      checked_commands=$((checked_commands + 1))
      script="${BASH_REMATCH[1]}"
      for word in "${words[@]:i+1}"; do rest+=("${word//[\"\']/}"); done
      program_fault "$script" ${rest[@]+"${rest[@]}"}
      [ -z "$fault" ] || echo "$where: ${words[*]:i}: $fault"
      return 0
    elif [[ "$word" =~ ^(\./)?((scripts|tools)/.+)$ ]]; then
      script="${BASH_REMATCH[2]}"
      [ "$i" -gt 0 ] && [[ "${words[$((i - 1))]}" =~ ^(bash|sh)$ ]] && direct=0
      break
    elif [[ "$word" =~ ^build/[^/]+/(tools/[^/]+)/[^/]+$ ]]; then
      script="${BASH_REMATCH[1]}"
      direct=0
      break
    elif [[ "$word" =~ ^([A-Za-z_][A-Za-z0-9_]*)= ]]; then
      vars+=("${BASH_REMATCH[1]}")
    fi
  done
  [ -n "$script" ] || return 0
  checked_commands=$((checked_commands + 1))
  if [ ! -e "$root/$script" ]; then
    echo "$where: runs $script, which does not exist"
    return 0
  fi
  if [ -d "$root/$script" ]; then
    mapfile -t sources < <(find "$root/$script" -maxdepth 1 -type f \( -name '*.cpp' -o -name '*.h' \))
  else
    [ "$direct" = 1 ] && [ ! -x "$root/$script" ] && echo "$where: $script is run directly but is not executable"
    [ -n "${reader_cache[$script]:-}" ] || reader_cache[$script]="$(readers "$script")"
    mapfile -t sources <<<"${reader_cache[$script]}"
  fi
  for var in ${vars[@]+"${vars[@]}"}; do
    [[ "$var" =~ ^(RUN_|MARMOT_)|^PRESET$ ]] || continue
    grep -qw -- "$var" "${sources[@]}" || echo "$where: $script does not read $var"
  done
  for ((i = i + 1; i < ${#words[@]}; i++)); do
    word="${words[$i]//[\"\']/}"
    rest+=("$word")
    [[ "$word" == --?* ]] || continue
    word="${word%%=*}"
    grep -qE -- "(^|[^A-Za-z0-9_-])$word([^A-Za-z0-9_-]|$)" "${sources[@]}" || echo "$where: $script takes no $word"
  done
  # The test command hands its arguments to ctest: they must select a test.
  if [ "$script" = scripts/test.sh ] && [ ${#rest[@]} -gt 0 ]; then
    selection_fault "${rest[@]}"
    [ -z "$fault" ] || echo "$where: $script ${rest[*]}: $fault"
  fi
}

# file_faults PAGE NAME DIR: every fault of one page, named NAME in the
# report; DIR is the page's folder in the checkout (links are relative to it).
file_faults() {
  local page="$1" file="$2" dir="$3" n=0 line in_sh=0 in_block=0 pending="" start=0 span token target command commands rest
  while IFS= read -r line || [ -n "$line" ]; do
    n=$((n + 1))
    if [[ "$line" =~ ^[[:space:]]*\`\`\` ]]; then
      if [ "$in_block" = 0 ]; then
        in_block=1
        [[ "$line" =~ ^[[:space:]]*\`\`\`(sh|bash)[[:space:]]*$ ]] && in_sh=1
      else
        in_block=0
        in_sh=0
      fi
      continue
    fi
    if [ "$in_sh" = 1 ]; then
      # A command may go on over lines ending in a backslash.
      [ -z "$pending" ] && start=$n
      if [[ "$line" == *\\ ]]; then
        pending="$pending ${line%\\}"
        continue
      fi
      line="$pending $line"
      pending=""
      # Comments go; the simple commands of a list or pipeline are checked one by one.
      [[ "$line" =~ ^(.*[^[:space:]#]|)[[:space:]]+#.*$ || "$line" =~ ^()[[:space:]]*#.*$ ]] && line="${BASH_REMATCH[1]}"
      line="${line//&&/;}"
      line="${line//||/;}"
      line="${line//|/;}"
      IFS=';' read -r -a commands <<<"$line"
      for command in ${commands[@]+"${commands[@]}"}; do
        command_faults "$file" "$start" "$command"
      done
      continue
    fi
    [ "$in_block" = 1 ] && continue
    rest="$line"
    while [[ "$rest" =~ \`([^\`]+)\`(.*)$ ]]; do
      span="${BASH_REMATCH[1]}"
      rest="${BASH_REMATCH[2]}"
      for token in $span; do
        token="${token#(}"
        token="${token%%[,;:)]}"
        [ -n "${top_names[${token%%/*}]:-}" ] || continue
        checked_paths=$((checked_paths + 1))
        path_fault "$token"
        [ -z "$fault" ] || echo "$file:$n: $fault"
      done
    done
    rest="$line"
    while [[ "$rest" =~ \]\(([^\)\ ]+)\)(.*)$ ]]; do
      target="${BASH_REMATCH[1]}"
      rest="${BASH_REMATCH[2]}"
      target="${target%%#*}"
      [[ -z "$target" || "$target" =~ ^[a-z]+: ]] && continue
      checked_paths=$((checked_paths + 1))
      normalise "$dir/$target"
      target="$normal"
      if [[ "$target" == .. || "$target" == ../* ]]; then
        echo "$file:$n: link $target leaves the checkout"
      else
        [ -e "$root/$target" ] || echo "$file:$n: link to $target, which does not exist"
      fi
    done
  done <"$page"
}

declare -A reader_cache
checked_paths=0
checked_commands=0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The plant: one fault of each kind, and one sound line of each kind.
cat >"$work/plant.md" <<'EOF'
A path that is there, `scripts/run.sh`, and one that is not, `scripts/no-such-script.sh`.
A link that is there, [README](../README.md), and one that is not, [gone](no-such-page.md).

```sh
bash scripts/test.sh -R test_marmot_scheduler
bash scripts/no-such-script.sh
RUN_NO_SUCH_SETTING=1 bash scripts/run.sh
bash scripts/fuzz.sh --no-such-option 60
bash scripts/test.sh -R Scheduler
build/default/tests/test_marmot_scheduler --gtest_filter='MMScheduler.*'
build/default/tests/test_marmot_scheduler --gtest_filter='NoSuchCase.*'
build/default/tests/test_no_such_program
```
EOF
cat >"$work/plant.expected" <<'EOF'
docs/plant.md:1: no scripts/no-such-script.sh
docs/plant.md:2: link to docs/no-such-page.md, which does not exist
docs/plant.md:6: runs scripts/no-such-script.sh, which does not exist
docs/plant.md:7: scripts/run.sh does not read RUN_NO_SUCH_SETTING
docs/plant.md:8: scripts/fuzz.sh takes no --no-such-option
docs/plant.md:9: scripts/test.sh -R Scheduler: selects no test
docs/plant.md:11: build/default/tests/test_marmot_scheduler --gtest_filter='NoSuchCase.*': selects no test case of tests/test_marmot_scheduler
docs/plant.md:12: build/default/tests/test_no_such_program: no test program tests/test_no_such_program in the build
EOF
[ "$test_each" = 0 ] || sed -i '/: selects no test$/d' "$work/plant.expected"
file_faults "$work/plant.md" docs/plant.md docs >"$work/plant.faults"
if ! cmp -s "$work/plant.expected" "$work/plant.faults"; then
  echo "docs check: the planted page should give the faults on the left, it gave those on the right:" >&2
  diff "$work/plant.expected" "$work/plant.faults" >&2 || true
  exit 1
fi
checked_paths=0
checked_commands=0

pages=("$@")
if [ ${#pages[@]} -eq 0 ]; then
  pages=("$root/README.md")
  for page in "$root"/docs/*.md; do [ -e "$page" ] && pages+=("$page"); done
fi
: >"$work/faults"
for page in "${pages[@]}"; do
  [[ "$page" == /* ]] || page="$PWD/$page"
  normalise "${page#"$root"/}"
  dir=.
  [[ "$normal" == */* ]] && dir="${normal%/*}"
  file_faults "$page" "$normal" "$dir" >>"$work/faults"
done
if [ -s "$work/faults" ]; then
  echo "docs check: what the docs name is not there:" >&2
  cat "$work/faults" >&2
  exit 1
fi
echo "docs check: ${#pages[@]} pages, $checked_paths paths and $checked_commands commands, all there"
