#!/usr/bin/env bash
# Runs apurix in a terminal of tmux as a person does: waits until the prompt is on the screen,
# types the file name at once (or presses Ctrl-D when none is given), and compares the whole
# screen with the expected output, where the terminal shows the typed name right after the prompt.
#
#   terminal.sh PROGRAM DIRECTORY EXPECTED-OUTPUT EXPECTED-ERROR [FILE-NAME]
#
# Standard error goes to a file of its own, compared with EXPECTED-ERROR (one line, or empty).
set -euo pipefail

programa=$1
diretorio=$2
saidaEsperada=$3
erroEsperado=$4
nome=${5-}

command -v tmux > /dev/null || { echo "tmux não encontrado: rode scripts/setup" >&2; exit 1; }

temporario=$(mktemp -d)
# shellcheck source=tests/sistema/tmux-comum.sh
. "$(dirname "$0")/tmux-comum.sh"
trap 'tmx kill-server 2> /dev/null || true; rm -rf "$temporario"' EXIT

# The pane stays after the program ends, so that its screen can still be read; it is wide and
# tall enough that no report line wraps or scrolls away.
tmx set-option -g remain-on-exit on \; set-option -g history-limit 10000 \; \
    new-session -d -s apurix -x 200 -y 120 -c "$diretorio" \
    /bin/sh -c '"$0" 2> "$1"; echo $? > "$2"' "$programa" "$temporario/erro" "$temporario/status"

esperaPronto || exit 1
if [ -n "$nome" ]; then
    tmx send-keys -t apurix -l "$nome" \; send-keys -t apurix Enter
else
    tmx send-keys -t apurix C-d
fi
if ! espera terminou; then
    echo "o programa não terminou; a tela tinha:" >&2
    tela >&2
    exit 1
fi

# The screen without the line tmux adds when the program ends and without the empty rows below.
tela | sed '/^Pane is dead/d' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' > "$temporario/tela"
{
    head -n 1 "$saidaEsperada"
    [ -z "$nome" ] || printf '%s\n' "$nome"
    tail -n +2 "$saidaEsperada"
} > "$temporario/esperada"

confereFim
