#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a user gets there: every program
# answers --help and --version, has a man page that renders without warnings and describes
# every option --help lists; the desktop entries pass desktop-file-validate and start what is
# installed; the launcher starts quarndesk in the data folder; the service unit starts the
# installed quarnbatch; the udev rule and the completion work. Then builds the Debian package and
# checks its files, control fields and dependencies, and runs lintian on it.
#   install_test.sh BUILD_DIR SOURCE_DIR VERSION "PROGRAM ..."
set -uo pipefail

build=$1
source=$2
version=$3
read -r -a programs <<<"$4"

work=$(mktemp -d)
service=""
trap '[[ -n $service ]] && kill "$service" 2>/dev/null; rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

has_program() {
    local p
    for p in "${programs[@]}"; do [[ $p == "$1" ]] && return 0; done
    return 1
}

for tool in desktop-file-validate:desktop-file-utils man:man-db groff:groff-base lintian:lintian; do
    if ! command -v "${tool%%:*}" >/dev/null; then
        echo "FAIL: ${tool%%:*} is missing: scripts/setup installs it (package ${tool##*:})" >&2
        exit 1
    fi
done

# The programs and the launcher see a home of their own.
export HOME=$work/home
export XDG_DATA_HOME=$HOME/.local/share
export QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME"

echo "== cmake --install $build --prefix $prefix"
if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log" >&2
    echo "FAIL: cmake --install failed (is everything built?)" >&2
    exit 1
fi

echo "== programs: ${programs[*]}"
for program in "${programs[@]}"; do
    exe=$prefix/bin/$program
    if [[ ! -x $exe ]]; then
        fail "$program is not installed in bin/"
        continue
    fi
    help=$("$exe" --help 2>&1) || fail "$program --help exits with status $?"
    [[ $help == *"$program"* ]] || fail "$program --help does not name the program: $help"
    [[ $help == *--version* ]] || fail "$program --help does not list --version"
    answer=$("$exe" --version 2>&1) || fail "$program --version exits with status $?"
    [[ $answer == *"$version"* ]] || fail "$program --version prints '$answer', not the version $version"

    page=$prefix/share/man/man1/$program.1.gz
    if [[ ! -f $page ]]; then
        fail "$program has no man page ($page)"
        continue
    fi
    source_text=$(zcat "$page" | sed 's/\\-/-/g')
    for option in $(grep -o -- '--[a-z][a-z0-9-]*' <<<"$help" | sort -u); do
        grep -q -- "$option" <<<"$source_text" || fail "$program.1 does not describe $option, which --help lists"
    done
done

echo "== man pages"
pages=("$prefix"/share/man/man1/*)
for page in "${pages[@]}"; do
    name=$(basename "$page")
    text=$(MANWIDTH=80 man --warnings -l "$page" 2>"$work/warnings") || fail "man -l $name exits with status $?"
    [[ ! -s $work/warnings ]] || fail "man -l $name warns: $(cat "$work/warnings")"
    [[ $(wc -l <<<"$text") -gt 20 ]] || fail "$name renders to almost nothing"
    roff=$(zcat -f "$page")
    warnings=$(groff -ww -z -man <<<"$roff" 2>&1)
    [[ -z $warnings ]] || fail "groff -ww warns on $name: $warnings"
    if grep -q '@[A-Z_]*@' <<<"$roff"; then fail "$name keeps a placeholder: $(grep '@[A-Z_]*@' <<<"$roff")"; fi
done
if has_program quarndesk; then
    [[ -L $prefix/share/man/man1/quarndesk-launch.1.gz ]] || fail "no man page link for quarndesk-launch"
fi

echo "== desktop entries"
entries=()
has_program quarndesk && entries+=(quarndesk quarndesk-simulator)
has_program quarnwire && entries+=(quarnwire quarnwire-simulator)
for entry in "${entries[@]}"; do
    file=$prefix/share/applications/$entry.desktop
    if [[ ! -f $file ]]; then
        fail "no desktop entry for $entry"
        continue
    fi
    desktop-file-validate "$file" || fail "desktop-file-validate rejects $entry.desktop"
    command=$(sed -n 's/^Exec=//p' "$file")
    [[ -x ${command%% *} ]] || fail "$entry.desktop starts '${command%% *}', which is not installed"
    # The plain entries look for the hardware; the simulator entries say what they start.
    case $entry in
    *-simulator)
        grep -q '^Name=.*(simulator)$' "$file" || fail "$entry.desktop's name does not say (simulator)"
        [[ $command == *" --simulator" || $command == *" --port sim" ]] ||
            fail "$entry.desktop does not start the simulator: $command"
        ;;
    quarnwire) [[ $command == *" --port auto" ]] || fail "quarnwire.desktop does not look for the hardware: $command" ;;
    quarndesk) [[ $command != *" "* ]] || fail "quarndesk.desktop passes arguments: $command" ;;
    esac
    icon=$(sed -n 's/^Icon=//p' "$file")
    [[ -f $prefix/share/icons/hicolor/scalable/apps/$icon.svg ]] || fail "$entry.desktop's icon $icon is not installed"
done

if has_program quarndesk; then
    echo "== quarndesk-launch and the help text"
    [[ -f $prefix/share/quarnel/Win_QN2.Txt ]] || fail "the help text is not in share/quarnel, where quarndesk looks"
    # The launcher runs the quarndesk beside it: a stand-in reports its folder and arguments.
    mkdir -p "$work/launch"
    cp "$prefix/bin/quarndesk-launch" "$work/launch/"
    printf '#!/bin/sh\necho "$PWD" "$@"\n' >"$work/launch/quarndesk"
    chmod +x "$work/launch/quarndesk"
    # Without arguments it looks for the hardware; arguments come after its own.
    answer=$(cd "$HOME" && "$work/launch/quarndesk-launch" 2>&1)
    [[ $answer == "$XDG_DATA_HOME/quarnel --port auto" ]] ||
        fail "quarndesk-launch ran '$answer', not quarndesk --port auto in $XDG_DATA_HOME/quarnel"
    answer=$(cd "$HOME" && "$work/launch/quarndesk-launch" --port ppdev 2>&1)
    [[ $answer == "$XDG_DATA_HOME/quarnel --port auto --port ppdev" ]] ||
        fail "quarndesk-launch --port ppdev ran '$answer'"
    answer=$(cd "$HOME" && "$work/launch/quarndesk-launch" --simulator 2>&1)
    sim_image=$XDG_DATA_HOME/quarnel/27C256.bin
    [[ $answer == "$XDG_DATA_HOME/quarnel --port sim --sim-part 27C256 --sim-image $sim_image" ]] ||
        fail "quarndesk-launch --simulator ran '$answer'"
    answer=$(cd "$HOME" && XDG_DATA_HOME=relative "$work/launch/quarndesk-launch" 2>&1)
    [[ $answer == "$HOME/.local/share/quarnel --port auto" ]] ||
        fail "quarndesk-launch with a relative XDG_DATA_HOME ran quarndesk in '$answer'"
    # A question answered by quarndesk alone makes no folder.
    answer=$(cd "$HOME" && XDG_DATA_HOME=$work/unmade "$work/launch/quarndesk-launch" --version 2>&1)
    [[ $answer == "$HOME --version" ]] || fail "quarndesk-launch --version ran '$answer'"
    [[ ! -e $work/unmade ]] || fail "quarndesk-launch --version made the data folder"
    # And the real one answers through it.
    answer=$("$prefix/bin/quarndesk-launch" --help 2>&1)
    [[ $answer == *"Usage: quarndesk"* ]] || fail "quarndesk-launch --help does not reach quarndesk: $answer"
fi

if has_program quarnbatch; then
    echo "== quarnbatch@.service"
    unit=$prefix/lib/systemd/system/quarnbatch@.service
    if [[ ! -f $unit ]]; then
        fail "quarnbatch@.service is not installed"
    else
        grep -qx 'WorkingDirectory=/srv/quarnbatch/%i' "$unit" || fail "the unit does not serve /srv/quarnbatch/%i"
        grep -qx 'SupplementaryGroups=lp' "$unit" || fail "the unit does not give the service group lp"
        if command -v systemd-analyze >/dev/null; then
            cp "$unit" "$work/quarnbatch@station1.service"
            # It reports what it cannot parse on stderr, with exit status 0.
            problems=$(systemd-analyze verify --man=no "$work/quarnbatch@station1.service" 2>&1)
            [[ -z $problems ]] || fail "systemd-analyze verify: $problems"
        fi
        # The unit's command line, on the simulator instead of the port, carries out a command file.
        line=$(sed -n 's/^ExecStart=//p' "$unit")
        line=${line//'${QUARNBATCH_PORT}'/sim}
        line=${line//'$QUARNBATCH_OPTIONS'/}
        read -r -a command <<<"$line"
        [[ ${command[0]} == "$prefix/bin/quarnbatch" ]] || fail "the unit starts ${command[0]}, not $prefix/bin/quarnbatch"
        folder=$work/srv/station1
        mkdir -p "$folder"
        printf 'DEVICE      022\r\nBLANK\r\n' >"$folder/ComLine_Rd.new"
        mv "$folder/ComLine_Rd.new" "$folder/ComLine_Rd.Txt"
        (cd "$folder" && exec "${command[@]}" >"$work/service.log" 2>&1) &
        service=$!
        for _ in $(seq 300); do
            [[ -f $folder/ComLine_Wrt.Txt ]] && break
            sleep 0.1
        done
        kill -TERM "$service" 2>/dev/null
        wait "$service"
        status=$?
        service=""
        grep -q '^Blank     - 1' "$folder/ComLine_Wrt.Txt" 2>/dev/null ||
            fail "the unit's quarnbatch did not answer a command file (27C256, BLANK): $(cat "$work/service.log")"
        [[ $status -eq 0 ]] || fail "the unit's quarnbatch exits with status $status on SIGTERM"
    fi
    [[ -f $prefix/lib/sysusers.d/quarnel.conf ]] || fail "the service account's sysusers.d file is not installed"
fi

echo "== udev rule and modules"
rule=$prefix/lib/udev/rules.d/60-quarnel-parport.rules
grep -q 'SUBSYSTEM=="ppdev".*GROUP="lp".*MODE="0660"' "$rule" 2>/dev/null ||
    fail "the udev rule does not give /dev/parport* to group lp with mode 0660"
grep -q 'SUBSYSTEM=="ppdev".*TAG+="uaccess"' "$rule" 2>/dev/null ||
    fail "the udev rule does not give the port to the user at the seat (uaccess)"
grep -qx ppdev "$prefix/lib/modules-load.d/quarnel.conf" 2>/dev/null || fail "ppdev is not loaded at boot"

echo "== bash completion of quarn"
completion=$source/packaging/quarn.bash-completion
if has_program quarn; then
    completion=$prefix/share/bash-completion/completions/quarn
    [[ -f $completion ]] || fail "the completion of quarn is not installed"
fi
complete_words() { # the words typed, the last one being completed
    PATH="$prefix/bin:$PATH" bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1));
        _quarn; printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$@"
}
[[ $(complete_words quarn ver) == verify ]] || fail "quarn ver does not complete to verify"
[[ $(complete_words quarn write --no-v) == --no-verify ]] || fail "quarn write --no-v does not complete"
[[ $(complete_words quarn read --format "" | tr '\n' ' ') == "auto bin ihex srec tek ascii " ]] ||
    fail "quarn read --format does not offer the formats"
[[ $(complete_words quarn write -d am29f04) == Am29F040 ]] || fail "quarn write -d am29f04 does not complete the device name"
# The part name several makers share, as quarn takes it, in any case.
[[ $(complete_words quarn write -d 29f04) == 29F040 ]] || fail "quarn write -d 29f04 does not complete to 29F040"
if has_program quarnwire; then
    [[ $(complete_words quarn read --device DS2506) == DS2506 ]] || fail "the 1-Wire parts are not offered as devices"
fi

echo "== documents"
for doc in README.md copyright hardware.md troubleshooting.md README.Debian changelog.Debian.gz; do
    [[ -f $prefix/share/doc/quarnel/$doc ]] || fail "share/doc/quarnel/$doc is not installed"
done
# The licence's text is referred to by copyright, not shipped again.
[[ ! -e $prefix/share/doc/quarnel/LICENSE ]] || fail "share/doc/quarnel/LICENSE is installed beside copyright"
if has_program quarndesk; then
    metainfo=$prefix/share/metainfo/invalid.quarnel.quarndesk.metainfo.xml
    if [[ ! -f $metainfo ]]; then
        fail "the AppStream metainfo file is not installed"
    elif command -v appstreamcli >/dev/null; then
        appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
            fail "appstreamcli validate rejects the metainfo file: $(cat "$work/appstream.log")"
    fi
fi

echo "== Debian package"
if ! command -v cpack >/dev/null || ! command -v dpkg-deb >/dev/null || ! command -v dpkg-shlibdeps >/dev/null; then
    echo "SKIP: the Debian package is not checked: cpack, dpkg-deb or dpkg-shlibdeps is missing" \
        "(scripts/setup installs cmake and dpkg-dev)"
else
    if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1; then
        cat "$work/cpack.log" >&2
        fail "cpack -G DEB failed"
    else
        deb=$(ls "$work"/package/*.deb)
        basename "$deb"
        contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
        expected=(./usr/lib/udev/rules.d/60-quarnel-parport.rules ./usr/lib/modules-load.d/quarnel.conf
            ./usr/share/doc/quarnel/copyright)
        for program in "${programs[@]}"; do
            expected+=("./usr/bin/$program" "./usr/share/man/man1/$program.1.gz")
        done
        has_program quarndesk && expected+=(./usr/share/quarnel/Win_QN2.Txt ./usr/share/applications/quarndesk.desktop
            ./usr/share/applications/quarndesk-simulator.desktop
            ./usr/share/icons/hicolor/scalable/apps/quarnel.svg ./usr/bin/quarndesk-launch)
        has_program quarnbatch && expected+=("./usr/lib/systemd/system/quarnbatch@.service")
        has_program quarn && expected+=(./usr/share/bash-completion/completions/quarn)
        for file in "${expected[@]}"; do
            grep -qxF -- "$file" <<<"$contents" || fail "the package lacks $file"
        done
        # Read whole before matching: with pipefail, grep -q ending the pipe early fails it.
        packaged() { dpkg-deb --fsys-tarfile "$deb" | tar -xO "$1"; }
        if has_program quarnbatch; then
            [[ $(packaged "./usr/lib/systemd/system/quarnbatch@.service") == *$'\nExecStart=/usr/bin/quarnbatch '* ]] ||
                fail "the packaged unit does not start /usr/bin/quarnbatch"
        fi
        if has_program quarndesk; then
            [[ $(packaged ./usr/share/applications/quarndesk.desktop) == *$'\nExec=/usr/bin/quarndesk-launch\n'* ]] ||
                fail "the packaged desktop entry does not start /usr/bin/quarndesk-launch"
        fi

        [[ $(dpkg-deb -f "$deb" Package) == quarnel ]] || fail "the package is not named quarnel"
        [[ $(dpkg-deb -f "$deb" Version) == "$version"-* ]] || fail "the package version is not $version"
        [[ $(dpkg-deb -f "$deb" Section) == electronics ]] || fail "the package is not in section electronics"
        depends=$(dpkg-deb -f "$deb" Depends)
        echo "Depends: $depends"
        needed=(libc6 libstdc++6 adduser)
        has_program quarndesk && needed+=(libqt6widgets6)
        for package in "${needed[@]}"; do
            [[ ", $depends" == *", $package "* || ", $depends," == *", $package,"* ]] ||
                fail "the package does not depend on $package"
        done
        # Every dependency is satisfiable here, where the programs were built and run.
        IFS=',' read -r -a items <<<"$depends"
        for item in "${items[@]}"; do
            satisfied=false
            IFS='|' read -r -a choices <<<"$item"
            for choice in "${choices[@]}"; do
                read -r name relation wanted <<<"${choice//[()]/ }"
                installed=$(dpkg-query -W -f='${Version}' "$name" 2>/dev/null | head -n1)
                [[ -n $installed ]] || continue
                if [[ -z ${relation:-} ]] || dpkg --compare-versions "$installed" "$relation" "$wanted"; then
                    satisfied=true
                fi
            done
            $satisfied || fail "the dependency '$item' is not satisfied on this machine"
        done
        scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -tv)
        for script in postinst prerm postrm; do
            grep -q -- "-rwxr-xr-x .* ./$script\$" <<<"$scripts" || fail "the package lacks an executable $script"
        done
        # Debian's own check: no error and no warning. (A build without Debian's hardening
        # flags, as the test builds are, gets information tags for them; the Release build has
        # them.)
        lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1
        cat "$work/lintian.log"
        if grep -q '^[EW]: ' "$work/lintian.log"; then
            fail "lintian reports errors or warnings: $(grep '^[EW]: ' "$work/lintian.log")"
        fi
    fi
fi

if ((failures)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all install checks passed"
