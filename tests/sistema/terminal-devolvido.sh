#!/usr/bin/env bash
# Runs apurix at a terminal of tmux with a standard output that cannot take the prompt, which is
# written while the line editor holds the terminal: a full device (the run stops with a message
# and status 1) and a pipe whose reader is gone (it ends by SIGPIPE). Either way the terminal
# must be left as it was found, with its own line editing and echo, for the shell after it.
#
#   terminal-devolvido.sh PROGRAM
set -euo pipefail

programa=$1

command -v tmux > /dev/null || { echo "tmux não encontrado: rode scripts/setup" >&2; exit 1; }

temporario=$(mktemp -d)
# shellcheck source=tests/sistema/tmux-comum.sh
. "$(dirname "$0")/tmux-comum.sh"
trap 'tmx kill-server 2> /dev/null || true; rm -rf "$temporario"' EXIT

mkfifo "$temporario/fifo"
# Where standard output goes, the status and the message expected. The pipe is the fifo opened
# for writing while a reader held it, and that reader then closed, before the program starts.
casos=(
    '> /dev/full|1|apurix: não foi possível escrever na saída padrão: não há mais espaço no disco'
    '3<> "$5" 4> "$5" 3<&- >&4 4>&-|141|'
)
falhou=0
for caso in "${casos[@]}"; do
    IFS='|' read -r redirecao statusEsperado erroEsperado <<< "$caso"
    rm -f "$temporario/status" "$temporario/erro"
    tmx kill-server 2> /dev/null || true
    tmx set-option -g remain-on-exit on \; new-session -d -s apurix -x 200 -y 50 \
        /bin/sh -c 'stty -a > "$3"; "$0" 2> "$1" '"$redirecao"'; echo $? > "$2"; stty -a > "$4"' \
        "$programa" "$temporario/erro" "$temporario/status" "$temporario/antes" \
        "$temporario/depois" "$temporario/fifo"
    if ! espera terminou; then
        echo "$redirecao: o programa não terminou; a tela tinha:" >&2
        tela >&2
        falhou=1
        continue
    fi
    status=$(cat "$temporario/status" 2> /dev/null || echo desconhecido)
    if [ "$status" != "$statusEsperado" ]; then
        echo "$redirecao: status de saída $status, esperado $statusEsperado" >&2
        falhou=1
    fi
    if [ "$(cat "$temporario/erro")" != "$erroEsperado" ]; then
        echo "$redirecao: a saída de erros foi \"$(cat "$temporario/erro")\"," \
            "esperada \"$erroEsperado\"" >&2
        falhou=1
    fi
    if ! diff -u "$temporario/antes" "$temporario/depois"; then
        echo "$redirecao: o terminal ficou (+) diferente de como estava (-)" >&2
        falhou=1
    fi
done
exit "$falhou"
