#!/usr/bin/env bash
# Runs every example of the manual page against the program, so that the page never shows a
# command, a report or a message the program does not give: the candidate file and, under
# EXEMPLOS, the program's whole output for it; the report excerpts of RELATÓRIOS; the prompt and
# the failure line; the interactive run, the command line and the loop of the scripts; the
# messages of DIAGNÓSTICOS, each from a small file, a name or an argument that gives it; the
# conversion with iconv.
# An example block the script does not know how to run fails the test.
#
#   manual-exemplo.sh PROGRAM MANUAL EXAMPLES-DIRECTORY
set -euo pipefail

programa=$(realpath "$1")
manual=$2
exemplos=$(realpath "$3")
temporario=$(mktemp -d)
trap 'rm -rf "$temporario"' EXIT
falhou=0
falha() { echo "$*" >&2; falhou=1; }

# The page's examples are roff: \- is a hyphen-minus, \(aq an apostrophe, \e a backslash, and
# \& only keeps a trailing blank.
texto() { sed 's/\\-/-/g; s/\\&//g; s/\\(aq/'\''/g; s/\\e/\\/g'; }
# The file: the example block that starts with the header line, up to its .EE.
sed -n '/^ordem;número;/,/^\.EE/p' "$manual" | sed '$d' | texto > "$temporario/resultado.csv"
# The output: what follows the command line of EXEMPLOS, up to its .EE.
sed -n '/^\.SH EXEMPLOS/,/^\.SH/p' "$manual" |
    sed -n '/^\$ echo resultado.csv | apurix$/,/^\.EE/p' | sed '1d;$d' |
    texto > "$temporario/esperada"
[ -s "$temporario/resultado.csv" ] && [ -s "$temporario/esperada" ] ||
    { echo "o exemplo não foi achado na página" >&2; exit 1; }

(cd "$temporario" && echo resultado.csv | "$programa") > "$temporario/saida"
diff -u "$temporario/esperada" "$temporario/saida" ||
    { echo "a saída do programa (+) difere da mostrada na página (-)" >&2; exit 1; }

# The commands of the page call apurix by name.
mkdir "$temporario/bin"
ln -s "$programa" "$temporario/bin/apurix"
export PATH="$temporario/bin:$PATH"

# Every example block in a file of its own, numbered in page order; its first line names the
# section it is in.
mkdir "$temporario/blocos"
awk -v pasta="$temporario/blocos" '
    /^\.SH/ { secao = $0; sub(/^\.SH +/, "", secao); gsub(/"/, "", secao) }
    /^\.EX/ { n++; arquivo = sprintf("%s/%03d", pasta, n); print secao > arquivo; dentro = 1; next }
    /^\.EE/ { dentro = 0; close(arquivo); next }
    dentro { print > arquivo }' "$manual"

# The messages on standard error of the program run in a scratch folder, which also holds a
# folder `resultados`, on a candidate file resultado.csv of the given content (printf's %b), or
# on the given name (printf's %b too) when it is not that.
mensagem() {
    local conteudo=$1 nome=${2-resultado.csv\\n} pasta
    pasta=$(mktemp -d "$temporario/caso.XXXXXX")
    mkdir "$pasta/resultados"
    printf '%b' "$conteudo" > "$pasta/resultado.csv"
    (cd "$pasta" && printf '%b' "$nome" | apurix 2>&1 > /dev/null || true)
}
cabecalho='ordem;número;nome;partido;votos\n'
gera_mensagens() {
    mensagem "$cabecalho*1;45;Ana;ALFA;10\n2;13;Bia;ALFA;1,5\n"
    mensagem "$cabecalho*1;4a5;Ana;ALFA;10\n"
    mensagem "$cabecalho*1;45;Ana;ALFA;10\n2;13;Bia;ALFA;5\n3;70;Nome Três\n"
    mensagem "$cabecalho*1;45;Ana;ALFA-BETA;10\n"
    mensagem "$cabecalho*1;99999999999999999999;Ana;ALFA;10\n"
    # The total leaves the range at line 1734, where no party's sum does.
    mensagem "$cabecalho$(for ((i = 2; i < 1733; ++i)); do printf '%d;%d;C;ALFA;0\\n' "$i" "$i"; done
        )1733;1733;D;BETA;9223372036854775807\n1734;1734;E;GAMA;1\n"
    mensagem "$cabecalho*1;1;Ana;ALFA;9223372036854775807\n2;2;Bia;GAMA;-10\n3;3;Cid;ALFA;1\n"
    mensagem "" 'nao-existe.csv\n'
    mensagem "" 'resultados\n'
    mensagem "" ""
    mensagem "" "$(printf 'x%.0s' {1..5000})\\n"
    mensagem "" 'ex.csv\0lixo\n'
    # The first line of a file saved by Excel as "CSV UTF-8", mark and all, given as the name.
    mensagem "" '\xef\xbb\xbfordem;número;nome;partido;votos\n'
    # An argument, which the program does not read.
    (cd "$temporario" && echo resultado.csv | apurix resultado.csv 2>&1 > /dev/null || true)
    # Standard input that cannot be read: a folder.
    (cd "$temporario" && apurix < "$temporario" 2>&1 > /dev/null || true)
    # Standard output that cannot be written.
    (cd "$temporario" && echo resultado.csv | apurix 2>&1 > /dev/full || true)
    # A file-size limit: the message goes through a pipe, which the limit does not bind.
    (cd "$temporario" && ulimit -f 0 && echo resultado.csv | apurix 2>&1 > limitada || true) | cat
    # Memory that runs out: address-space limits from roomy down, until one lets the program
    # start but not finish; the limits below that stop it before it can say anything.
    local pasta
    pasta=$(mktemp -d "$temporario/caso.XXXXXX")
    awk 'BEGIN { print "h"; for (i = 1; i <= 20000; ++i) printf "%d;%d;Nome %d;P%d;%d\n", i, i, i, i % 50, i }' \
        > "$pasta/grande.csv"
    for ((limite = 120000; limite > 20000; limite -= 1000)); do
        saida=$(cd "$pasta" && (ulimit -v "$limite" && echo grande.csv | apurix 2>&1 > /dev/null) || true)
        case "$saida" in *memória*) printf '%s\n' "$saida"; break ;; esac
    done
    # A file saved in Latin-1 through and through: its header is ASCII here.
    mensagem "ordem;numero;nome;partido;votos\n*1;45;Ana;ALFA;10\n2;13;Jos\xe9;ALFA;5\n"
    # A Latin-1 line pasted into a UTF-8 file.
    mensagem "$cabecalho$(for ((i = 2; i < 44; ++i)); do printf '%d;%d;Ana;ALFA;1\\n' "$i" "$i"; done
        )2;13;Jos\xe9;ALFA;5\n"
    mensagem '\xff\xfeo\x00r\x00'
    mensagem 'o\x00r\x00d\x00\n\x00*\x001\x00'
    mensagem "$cabecalho*1;45;\"Ana;ALFA;512\n"
    mensagem "$cabecalho*1;45;\"Ana \"Aninha\" Lima\";ALFA;512\n"
    # The hints after a refusal: R's row names, commas, a title above the header.
    mensagem '"";"ordem";"número";"nome";"partido";"votos"\n"1";"*1";45;"Ana Lima";"ALFA - ALFA / BETA";1500\n'
    mensagem 'ordem,número,nome,partido,votos\n*1,45,Ana Lima,ALFA - ALFA / BETA,1.500\n'
    mensagem "Resultado da eleição;;;;\n$cabecalho*1;45;Ana Lima;ALFA;1500\n"
    # The warnings: a file without its header, one whose elected are not all first, and one of
    # each kind that changes the sums.
    mensagem '*1;45;Ana;ALFA;10\n*2;46;Bia;ALFA;5\n'
    mensagem "$cabecalho*1;45;Ana;ALFA;10\n2;46;Bia;ALFA;5\n*3;47;Cid;ALFA;7\n"
    mensagem "$cabecalho*1;45;Ana;ALFA;3412.0\n2;13;Bia;ALFA;980.0\n3;70;Cid;BETA;1512.0\n4;22;Davi;BETA;75.5\n"
    mensagem "${cabecalho}Eleito;45;Ana;ALFA;10\nSuplente;13;Bia;ALFA;5\n"
    mensagem "$cabecalho*1;45;Ana;ALFA;10\n *2;13;Bia;ALFA;5\n"
    mensagem "$cabecalho*1;45;Ana;PT – PT / PV;10\n"
    mensagem "$cabecalho*1;45;Ana;PT - PT/PV;10\n"
    mensagem "$cabecalho*1;45;Ana;MDB;10\n2;13;Bia;MDB ;5\n"
}
gera_mensagens > "$temporario/mensagens"

# The loop of "Em um script", run as it stands on a folder of three files: one that gives its
# report, one refused, and one that cannot be opened (a link to nothing).
roda_laco() {
    local bloco=$1 pasta=$temporario/laco
    mkdir -p "$pasta/resultados"
    cp "$temporario/resultado.csv" "$pasta/resultados/a-bom.csv"
    printf '%b' "$cabecalho*1;4a5;Ana;ALFA;10\n" > "$pasta/resultados/b-mal-formado.csv"
    ln -s nao-existe "$pasta/resultados/c-perdido.csv"
    (cd "$pasta" && bash -e "$bloco" 2> "$pasta/erros") || falha "o laço do manual falhou"
    grep -vx "apurix: .*" "$pasta/erros" > "$pasta/avisos" || true
    printf '%s\n' "recusado: resultados/b-mal-formado.csv" "não pôde ser aberto: resultados/c-perdido.csv" |
        diff -u - "$pasta/avisos" || falha "o laço do manual não diz o que se esperava (-)"
    cmp -s "$temporario/esperada" "$pasta/resultados/a-bom.txt" ||
        falha "o laço do manual não guardou o relatório de a-bom.csv"
}

# The interactive run: the prompt, the name typed, and the start of the report up to "...".
roda_interativo() {
    local bloco=$1 pasta=$temporario/interativo nome
    mkdir -p "$pasta"
    nome=$(sed -n 3p "$bloco")
    cp "$exemplos/camara-municipal-sao-bento-das-aguas.csv" "$pasta/$nome"
    (cd "$pasta" && printf '%s\n' "$nome" | apurix) > "$pasta/saida" ||
        falha "o uso interativo do manual terminou com erro"
    { sed -n 2p "$bloco"; sed -n '4,$p' "$bloco" | sed '/^\.\.\.$/,$d'; } > "$pasta/mostrada"
    head -n "$(wc -l < "$pasta/mostrada")" "$pasta/saida" | diff -u "$pasta/mostrada" - ||
        falha "o uso interativo do manual (-) não é o que o programa escreve (+)"
}

# Candidate lines shown alone (quoted fields, lines without data): after a header and one line
# of the page's example, they are read without a word.
roda_linhas() {
    local bloco=$1 pasta=$temporario/linhas
    mkdir -p "$pasta"
    { head -2 "$temporario/resultado.csv"; cat "$bloco"; } > "$pasta/resultado.csv"
    (cd "$pasta" && echo resultado.csv | apurix > saida 2> erro) ||
        falha "as linhas do manual foram recusadas: $(cat "$bloco")"
    [ ! -s "$pasta/erro" ] || falha "as linhas do manual deram: $(cat "$pasta/erro")"
}

# A path pasted from a file manager, with its quotes and a trailing blank: it opens the file,
# here in a scratch folder of the test instead of the page's home folder.
roda_colado() {
    local bloco=$1 pasta=$temporario/colado
    mkdir -p "$pasta"
    cp "$exemplos/camara-municipal-sao-bento-das-aguas.csv" "$pasta/resultado 2024.csv"
    sed "s|/home/ana|$pasta|" "$bloco" | apurix > "$pasta/saida" 2> "$pasta/erro" ||
        falha "o caminho colado do manual terminou com erro"
    sed -n 2p "$pasta/saida" | grep -q '^Número de vagas: ' ||
        falha "o caminho colado do manual não abriu: $(cat "$pasta/erro")"
}

# A command line that names a file: run on the example file under that name; the prompt comes
# first and the status is 0.
roda_comando() {
    local bloco=$1 pasta=$temporario/comando
    mkdir -p "$pasta"
    for nome in $(grep -o '[A-Za-z0-9_-]*\.csv' "$bloco" | sort -u); do
        cp "$exemplos/camara-municipal-sao-bento-das-aguas.csv" "$pasta/$nome"
    done
    (cd "$pasta" && bash -e "$bloco") > "$pasta/saida" || falha "o comando do manual falhou: $(cat "$bloco")"
    head -1 "$pasta/saida" | cmp -s - <(head -1 "$temporario/esperada") ||
        falha "a saída de $(cat "$bloco") não começa pela pergunta"
}

# The conversion of ISO-8859-1: the page's file saved in Latin-1, converted as the page says and
# given to the program, gives the page's report.
roda_conversao() {
    local bloco=$1 pasta=$temporario/conversao
    mkdir -p "$pasta"
    iconv -f UTF-8 -t ISO-8859-1 "$temporario/resultado.csv" > "$pasta/resultado.csv"
    (cd "$pasta" && bash -e "$bloco") > "$pasta/saida" || falha "a conversão do manual falhou"
    cmp -s "$temporario/esperada" "$pasta/saida" ||
        falha "o arquivo convertido como diz o manual não dá o relatório do exemplo"
}

for bloco in "$temporario"/blocos/*; do
    secao=$(head -1 "$bloco")
    tail -n +2 "$bloco" | texto > "$bloco.ex"
    primeira=$(head -1 "$bloco.ex")
    case "$secao|$primeira" in
        *"|ordem;número;"* | "EXEMPLOS|\$ echo resultado.csv | apurix") ;;
        "RELATÓRIOS|"*)
            grep -qxFf "$bloco.ex" "$temporario/saida" &&
                awk 'NR == FNR { linhas[n++] = $0; next }
                     { t[m++] = $0 }
                     END { for (i = 0; i + n <= m; ++i) { for (j = 0; j < n && t[i + j] == linhas[j]; ++j) {}
                           if (j == n) exit 0 } exit 1 }' "$bloco.ex" "$temporario/saida" ||
                falha "o trecho de RELATÓRIOS não está na saída do exemplo: $primeira" ;;
        *"|Insira nome do arquivo e sua extensão: ")
            cmp -s "$bloco.ex" <(head -1 "$temporario/saida") || falha "a pergunta do manual não é a do programa" ;;
        *"|Ooops! Erro na abertura do arquivo!")
            (cd "$temporario" && echo nao-existe.csv | apurix 2> /dev/null) | sed -n 2p |
                cmp -s "$bloco.ex" - || falha "a linha de falha do manual não é a do programa" ;;
        *"|\$ apurix") roda_interativo "$bloco.ex" ;;
        *"|'/home/ana/"*) roda_colado "$bloco.ex" ;;
        *"|for arquivo in "*) roda_laco "$bloco.ex" ;;
        "O ARQUIVO DE CANDIDATOS|"[\"\;]*) roda_linhas "$bloco.ex" ;;
        *"|iconv "*) roda_conversao "$bloco.ex" ;;
        *"|echo "*) roda_comando "$bloco.ex" ;;
        *"|apurix: "*)
            # The form of the messages, with its placeholders, is not an example of its own.
            { grep -v '\\f' "$bloco.ex" || true; } | while IFS= read -r linha; do
                grep -qxF -- "$linha" "$temporario/mensagens" ||
                    { echo "nenhum arquivo do teste dá a mensagem do manual: $linha" >&2; exit 1; }
            done || falhou=1 ;;
        *) falha "exemplo do manual que o teste não sabe rodar ($secao): $primeira" ;;
    esac
done
exit "$falhou"
