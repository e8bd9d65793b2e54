# Sourced by the run checks: the check's own folder goes when the check has
# passed (it sets `passed`), and stays, named on stderr, when it failed, so
# the logs its messages name are there to read.
#   keep_folder LABEL FOLDER
passed=""
keep_folder() {
  kept_label="$1"
  kept_folder="$2"
  trap 'if [ -n "$passed" ]; then rm -rf "$kept_folder"; else echo "$kept_label: kept for a look: $kept_folder" >&2; fi' EXIT
}
