# Sourced by the scripts that end what they started: telling whether a process id is still
# theirs, and whether a process or a process group still runs.

# Whether a process is still this script's child: one that ended was reaped by the shell, and
# its process id may be another process's by now.
is_child() {
  local stat parent
  stat="$(cat "/proc/$1/stat" 2>/dev/null)" || return 1
  read -r _ parent _ <<<"${stat##*) }"
  [ "$parent" = "$$" ]
}

# Whether a process, or a member of a process group (-PGID), still runs: one that ended waits
# as a zombie until its parent reaps it, which an init may do late, but signals reach no one.
runs() {
  ps -eo pid=,pgid=,stat= |
    awk -v id="$1" '(id < 0 ? $2 == -id : $1 == id) && $3 !~ /^Z/ {found = 1} END {exit !found}'
}
