#!/bin/bash
# scripts/commit-msg, the hook HACKING offers: messages it takes and refuses, then once in a
# real repository, installed by HACKING's command, where a refused message commits nothing.
source "$(dirname "$0")/../lib/common.bash"
hook="$ZORB_SOURCE_DIR/scripts/commit-msg"
long72=$(printf 'A%.0s' $(seq 72))

# expected status (0 takes, 1 refuses) | the message, \n between lines | what it shows
cases=(
  "0|Cannon: keep the shot's column when the cannon moves|a plain subject"
  "0|$long72|72 characters"
  "1|${long72}B|73 characters"
  "0|$(printf 'A%.0s' $(seq 69))éèà|72 characters, 75 bytes"
  "1|Ship: points from the rules; golden run re-blessed|two topics joined by ;"
  "0|Ship: points from the rules\n\nThe body may use ; freely; it is prose.|a body with ;"
  "1|Ship: points from the rules\nand the golden run re-blessed|no blank line before the body"
  "0|# Please enter the commit message for your changes.\n\nShip: points from the rules\n# ${long72}; comment|git's comments are not read"
  "1|# only a comment\n\n|no subject"
)
for c in "${cases[@]}"; do
  IFS='|' read -r expected message what <<<"$c"
  printf '%b\n' "$message" >"$work/message"
  status=0
  "$hook" "$work/message" 2>"$work/said" || status=$?
  [ "$status" = "$expected" ] ||
    fail "$what: the hook ended with $status, not $expected, for: $(cat "$work/message") $(cat "$work/said")"
done
"$hook" <(printf 'Two; topics\n') 2>"$work/said" && fail "a subject with ; was taken"
grep -q 'joins topics with ";"' "$work/said" || fail "the hook did not say why: $(cat "$work/said")"

# In a repository: installed as HACKING says, it stops a commit and lets a good one through.
repo="$work/repo"
git init -q "$repo"
cd "$repo"
git config user.name Tester
git config user.email tester@example.invalid
ln -s "$hook" "$(git rev-parse --git-path hooks)/commit-msg"
echo one >file && git add file
git commit -q -m "${long72}B" 2>"$work/said" && fail "git took a 73-character subject"
grep -q "73 characters long" "$work/said" || fail "git showed: $(cat "$work/said")"
git rev-parse -q --verify HEAD >/dev/null && fail "a refused message still made a commit"
git commit -q -m "File: the first line" || fail "git refused a good subject"
[ "$(git log --format=%s)" = "File: the first line" ] || fail "the commit is not there: $(git log --oneline)"
echo "$scenario: ok"
