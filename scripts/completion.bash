# Bash completion for tolvan6 and compile (also COMPILE). Installed once per
# command name under share/bash-completion/completions/, where bash-completion
# loads it on the first Tab after the command; it can also be sourced as it is.
# Names are matched without regard to letter case, as the programs take them.

# The NAME of each NAME.EXT in the current folder that begins with $2 in any
# case ($1: the extension in lower case), one a line.
_tolvan6_names() {
    local file base want="${2,,}"
    for file in *; do
        [[ -f $file && ${file,,} == *."$1" ]] || continue
        base="${file%.*}"
        [[ -n $base && ${base,,} == "$want"* ]] && printf '%s\n' "$base"
    done
}

# COMPREPLY from lines on standard input.
_tolvan6_reply() {
    local line
    COMPREPLY=()
    while IFS= read -r line; do COMPREPLY+=("$line"); done
}

# Files and folders beginning with $1; with $2 (a lower-case extension) the
# files only of that extension.
_tolvan6_files() {
    compopt -o filenames 2>/dev/null
    local path
    while IFS= read -r path; do
        if [[ -d $path ]]; then printf '%s\n' "$path"
        elif [[ -z ${2-} || ${path,,} == *."$2" ]]; then printf '%s\n' "$path"
        fi
    done < <(compgen -f -- "$1")
}

_tolvan6() {
    local cur="${COMP_WORDS[COMP_CWORD]}" prev="${COMP_WORDS[COMP_CWORD-1]}"
    COMPREPLY=()
    if ((COMP_CWORD == 1)); then
        _tolvan6_reply < <(compgen -W 'new export import check -h --help -V --version' -- "$cur")
        return 0
    fi
    local options
    case "${COMP_WORDS[1]}" in
        new) options='--from --key --title --separator --cut --help' ;;
        export) options='--csv --sqlite --separator --lenient --help' ;;
        import) options='--append --replace --separator --help' ;;
        check) options='--help' ;;
        *) return 0 ;;
    esac
    # The value of an option (bash splits --csv=FILE at the "=").
    local option="$prev"
    if [[ $prev == = ]] && ((COMP_CWORD > 2)); then option="${COMP_WORDS[COMP_CWORD-2]}"; fi
    case "$option" in
        --csv | --sqlite) _tolvan6_reply < <(_tolvan6_files "$cur"); return 0 ;;
        --from) _tolvan6_reply < <(_tolvan6_files "$cur" csv); return 0 ;;
        --separator | --key | --title) return 0 ;;
    esac
    # The operands before this word: NAME, then (import) FILE.csv.
    local i word operands=0 options_end=0
    for ((i = 2; i < COMP_CWORD; i++)); do
        word="${COMP_WORDS[i]}"
        if ((options_end)) || [[ $word != -?* ]]; then
            [[ $word == = ]] || ((operands++))
        elif [[ $word == -- ]]; then
            options_end=1
        elif [[ $word == --csv || $word == --sqlite || $word == --separator || $word == --from || $word == --key ||
                $word == --title ]]; then
            [[ ${COMP_WORDS[i+1]-} == = ]] && ((i++))
            ((i++))
        fi
    done
    if ((!options_end)) && [[ $cur == -* ]]; then
        _tolvan6_reply < <(compgen -W "$options" -- "$cur")
    elif ((operands == 0)) && [[ ${COMP_WORDS[1]} != new ]]; then
        # A new program's NAME is one that has no design yet.
        _tolvan6_reply < <(_tolvan6_names var "$cur")
    elif [[ ${COMP_WORDS[1]} == import ]] && ((operands == 1)); then
        _tolvan6_reply < <(_tolvan6_files "$cur" csv)
    fi
    return 0
}

# compile NAME: the programs tolvan6 wrote here, without their companions
# (NAMEs.pas beside NAME.pas, conv.pas), which compile NAME builds along; a
# name with a design NAME.var is a program of its own all the same.
_tolvan6_compile() {
    local cur="${COMP_WORDS[COMP_CWORD]}"
    COMPREPLY=()
    if ((COMP_CWORD != 1)); then return 0; fi
    if [[ $cur == -* ]]; then
        _tolvan6_reply < <(compgen -W '-h --help -V --version' -- "$cur")
        return 0
    fi
    local name programs designs
    programs="$(_tolvan6_names pas '')"
    designs="$(_tolvan6_names var '')"
    _tolvan6_reply < <(_tolvan6_names pas "$cur" | while IFS= read -r name; do
        if ! grep -qixF -- "$name" <<<"$designs"; then
            [[ ${name,,} == conv ]] && continue
            [[ ${name,,} == ?*s ]] && grep -qixF -- "${name%?}" <<<"$programs" && continue
        fi
        printf '%s\n' "$name"
    done)
    return 0
}

complete -F _tolvan6 tolvan6
complete -F _tolvan6_compile compile COMPILE
