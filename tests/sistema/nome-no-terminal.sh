#!/usr/bin/env bash
# Runs apurix in a terminal of tmux and types the name as a person does, with the keys given
# (tmux key names such as Tab, Left, Home, BSpace, Enter, or text typed as it stands), then
# compares the whole screen with the expected output, where the terminal shows the name as it
# stands once edited right after the prompt.
#
#   nome-no-terminal.sh [-a] [-c FILE] PROGRAM DIRECTORY EXPECTED-OUTPUT EXPECTED-ERROR SCREEN-NAME KEY...
#
# -a: standard output goes to a file, which must hold the expected output, and the screen only
#     the echo of the name. -c FILE: FILE is copied into the home directory of the password
#     database under a name of the test's own, which @CASA@ stands for in the keys, the screen
#     name and the expected error.
set -euo pipefail

emArquivo=0
paraCasa=
while getopts ac: opcao; do
    case $opcao in
        a) emArquivo=1 ;;
        c) paraCasa=$OPTARG ;;
        *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
programa=$1
diretorio=$2
saidaEsperada=$3
erroEsperado=$4
nomeNaTela=$5
shift 5
teclas=("$@")

command -v tmux > /dev/null || { echo "tmux não encontrado: rode scripts/setup" >&2; exit 1; }

temporario=$(mktemp -d)
naCasa=
# shellcheck source=tests/sistema/tmux-comum.sh
. "$(dirname "$0")/tmux-comum.sh"
trap 'tmx kill-server 2> /dev/null || true; rm -rf "$temporario"; [ -z "$naCasa" ] || rm -f "$naCasa"' EXIT

if [ -n "$paraCasa" ]; then
    casa=$(getent passwd "$(id -u)" | cut -d: -f6)
    if [ ! -w "$casa" ]; then
        echo "o diretório pessoal $casa não aceita escrita: teste pulado" >&2
        exit 77
    fi
    naCasa=$(mktemp "$casa/.apurix-teste-XXXXXX.csv")
    cp "$paraCasa" "$naCasa"
    base=$(basename "$naCasa")
    for k in "${!teclas[@]}"; do teclas[k]=${teclas[k]//@CASA@/$base}; done
    nomeNaTela=${nomeNaTela//@CASA@/$base}
    erroEsperado=${erroEsperado//@CASA@/$base}
fi

if [ "$emArquivo" = 1 ]; then
    # The prompt goes to the file, and only the echo of the name to the screen.
    temPergunta() { grep -Fqx 'Insira nome do arquivo e sua extensão: ' "$temporario/saida" 2> /dev/null; }
    redirecao='> "$3"'
else
    redirecao=
fi

tmx set-option -g remain-on-exit on \; set-option -g history-limit 10000 \; \
    new-session -d -s apurix -x 200 -y 120 -c "$diretorio" \
    /bin/sh -c '"$0" 2> "$1" '"$redirecao"'; echo $? > "$2"' \
    "$programa" "$temporario/erro" "$temporario/status" "$temporario/saida"

esperaPronto || exit 1
for tecla in "${teclas[@]}"; do
    tmx send-keys -t apurix "$tecla"
done
if ! espera terminou; then
    echo "o programa não terminou; a tela tinha:" >&2
    tela >&2
    exit 1
fi

# The line of the name is compared without its trailing blanks: the editor may clear what it
# erased with blanks, which the screen then keeps.
linhaDoNome=$((2 - emArquivo))
tela | sed '/^Pane is dead/d' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' |
    sed "${linhaDoNome}s/ *\$//" > "$temporario/tela"
nomeNaTela=$(printf '%s' "$nomeNaTela" | sed 's/ *$//')
falhou=0
if [ "$emArquivo" = 1 ]; then
    printf '%s\n' "$nomeNaTela" > "$temporario/esperada"
    if ! diff -u "$saidaEsperada" "$temporario/saida"; then
        echo "a saída padrão (+) difere da esperada (-)" >&2
        falhou=1
    fi
else
    {
        head -n 1 "$saidaEsperada"
        printf '%s\n' "$nomeNaTela"
        tail -n +2 "$saidaEsperada"
    } > "$temporario/esperada"
fi
confereFim || falhou=1
exit "$falhou"
