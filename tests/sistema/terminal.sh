#!/usr/bin/env bash
# Runs apurix in a terminal of tmux as a person does: waits until the prompt is on the screen,
# types the file name (or presses Ctrl-D when none is given), and compares the whole screen with
# the expected output, where the terminal shows the typed name right after the prompt.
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
soquete=$temporario/tmux
# A server of the test's own, on its own socket, without the user's configuration.
tmx() { tmux -u -S "$soquete" -f /dev/null "$@"; }
trap 'tmx kill-server 2> /dev/null || true; rm -rf "$temporario"' EXIT

export LC_ALL=C.UTF-8 SHELL=/bin/sh
unset TMUX

# Waits up to 30 seconds for the condition; the limit only keeps a broken run from hanging.
espera() {
    local tentativas=300
    until "$@"; do
        tentativas=$((tentativas - 1))
        [ "$tentativas" -gt 0 ] || return 1
        sleep 0.1
    done
}

tela() { tmx capture-pane -p -J -N -S - -E - -t apurix; }
temPergunta() { tela | grep -Fqx 'Insira nome do arquivo e sua extensão: '; }
# The terminal has read the last of the output when the pane is dead. The exit status is
# written by the pane's shell, as tmux may mark the pane dead before it learns the status.
terminou() { [ "$(tmx display-message -p -t apurix '#{pane_dead}')" = 1 ]; }

# The pane stays after the program ends, so that its screen can still be read; it is wide and
# tall enough that no report line wraps or scrolls away.
tmx set-option -g remain-on-exit on \; set-option -g history-limit 10000 \; \
    new-session -d -s apurix -x 200 -y 120 -c "$diretorio" \
    /bin/sh -c '"$0" 2> "$1"; echo $? > "$2"' "$programa" "$temporario/erro" "$temporario/status"

if ! espera temPergunta; then
    echo "a pergunta não apareceu na tela; a tela tinha:" >&2
    tela >&2
    exit 1
fi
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

falhou=0
if ! diff -u "$temporario/esperada" "$temporario/tela"; then
    echo "a tela (+) difere da esperada (-)" >&2
    falhou=1
fi
status=$(cat "$temporario/status" 2> /dev/null || echo desconhecido)
if [ "$status" != 0 ]; then
    echo "status de saída $status, esperado 0" >&2
    falhou=1
fi
if [ -n "$erroEsperado" ]; then
    printf '%s\n' "$erroEsperado" > "$temporario/erro-esperado"
else
    : > "$temporario/erro-esperado"
fi
if ! diff -u "$temporario/erro-esperado" "$temporario/erro"; then
    echo "a saída de erros (+) difere da esperada (-)" >&2
    falhou=1
fi
exit "$falhou"
