# What the tests in a real terminal share, sourced once $temporario names a scratch folder: a tmux
# server of their own, waits with a time limit, the screen, the wait for the program to be ready
# for keys, and the comparison of the run's end.
# shellcheck shell=bash

soquete=$temporario/tmux
# A server of the test's own, on its own socket, without the user's configuration.
tmx() { tmux -u -S "$soquete" -f /dev/null "$@"; }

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
# The line editor holds the terminal when the terminal's own line editing is off.
emEdicao() { stty -F "$(tmx display-message -p -t apurix '#{pane_tty}')" -a | grep -q -- '-icanon'; }

# Waits until the program is ready for keys: its prompt is out (temPergunta says where), and the
# line editor, which takes the terminal before the prompt is written, holds it already, so that
# keys typed from then on are the editor's. Says what is wrong and returns 1 otherwise.
esperaPronto() {
    if ! espera temPergunta; then
        echo "a pergunta não apareceu; a tela tinha:" >&2
        tela >&2
        return 1
    fi
    if ! emEdicao; then
        echo "a pergunta apareceu antes de o editor de linha tomar o terminal: uma tecla digitada" \
            "agora sairia duas vezes na tela ou se perderia" >&2
        return 1
    fi
}
# The terminal has read the last of the output when the pane is dead. The exit status is
# written by the pane's shell, as tmux may mark the pane dead before it learns the status.
terminou() { [ "$(tmx display-message -p -t apurix '#{pane_dead}')" = 1 ]; }

# Compares the screen ($temporario/tela) with $temporario/esperada, the status with 0 and
# standard error ($temporario/erro) with $erroEsperado, one line or empty; says what differs
# and returns 1 when anything does.
confereFim() {
    local diferente=0 status
    if ! diff -u "$temporario/esperada" "$temporario/tela"; then
        echo "a tela (+) difere da esperada (-)" >&2
        diferente=1
    fi
    status=$(cat "$temporario/status" 2> /dev/null || echo desconhecido)
    if [ "$status" != 0 ]; then
        echo "status de saída $status, esperado 0" >&2
        diferente=1
    fi
    if [ -n "$erroEsperado" ]; then
        printf '%s\n' "$erroEsperado" > "$temporario/erro-esperado"
    else
        : > "$temporario/erro-esperado"
    fi
    if ! diff -u "$temporario/erro-esperado" "$temporario/erro"; then
        echo "a saída de erros (+) difere da esperada (-)" >&2
        diferente=1
    fi
    return "$diferente"
}
