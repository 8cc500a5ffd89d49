#!/usr/bin/env bash
# Runs a checker and fails when it fails or says anything at all: a lint is clean only when it
# is silent.
#
#   sem-avisos.sh COMMAND [ARGUMENT...]
set -uo pipefail

command -v "$1" > /dev/null || { echo "$1 não encontrado: rode scripts/setup" >&2; exit 1; }
mensagens=$("$@" 2>&1)
status=$?
if [ "$status" -ne 0 ] || [ -n "$mensagens" ]; then
    printf '%s\n' "$mensagens" >&2
    echo "$1 terminou com status $status" >&2
    exit 1
fi
