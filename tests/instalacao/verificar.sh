#!/usr/bin/env bash
# Checks of the installed tree and of the Debian package, one per CTest test:
#   verificar.sh instalar  <build> <prefixo>          install into a fresh prefix
#   verificar.sh arquivos  <prefixo> <fonte> <build>  files in place, no path back to the trees
#   verificar.sh desktop   <prefixo>                  desktop-file-validate
#   verificar.sh appstream <prefixo>                  appstreamcli validate --no-net
#   verificar.sh abrir     <prefixo> <plugins> <fonte> <build>  the installed program reaches the welcome screen
#   verificar.sh empacotar <build>                    cpack builds the .deb
#   verificar.sh pacote    <build>                    what the .deb holds and depends on
#   verificar.sh lintian   <build>                    lintian: no error and no warning
set -euo pipefail

ID=br.app.lareo
LADOS=(16 22 24 32 48 64 128 256)

falha() {
  echo "FALHOU: $*" >&2
  exit 1
}

# Width and height of a PNG, from its header.
dimensoes_png() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d\n", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'
}

pacote_deb() {
  local debs=("$1"/lareo_*_amd64.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || falha "esperava um só lareo_*_amd64.deb em $1: ${debs[*]}"
  echo "${debs[0]}"
}

acao=$1
shift
case "$acao" in
  instalar)
    build=$1 prefixo=$2
    rm -rf "$prefixo"
    cmake --install "$build" --prefix "$prefixo"
    ;;

  arquivos)
    prefixo=$1 fonte=$2 build=$3
    [ -x "$prefixo/bin/lareo" ] || falha "bin/lareo"
    # The bill reader, where the program looks for it (beside bin/, in libexec/lareo).
    [ -x "$prefixo/libexec/lareo/lareo-leitor-conta" ] || falha "libexec/lareo/lareo-leitor-conta"
    for f in "share/applications/$ID.desktop" "share/metainfo/$ID.metainfo.xml" \
      "share/icons/hicolor/scalable/apps/$ID.svg" share/man/man1/lareo.1.gz \
      share/doc/lareo/copyright share/doc/lareo/changelog.gz; do
      [ -s "$prefixo/$f" ] || falha "$f"
    done
    for lado in "${LADOS[@]}"; do
      png="$prefixo/share/icons/hicolor/${lado}x${lado}/apps/$ID.png"
      [ -s "$png" ] || falha "$png"
      [ "$(dimensoes_png "$png")" = "${lado}x${lado}" ] || falha "$png mede $(dimensoes_png "$png")"
    done
    # The menu entry, its icon and the AppStream launchable name the same identifier.
    grep -qx "Icon=$ID" "$prefixo/share/applications/$ID.desktop" || falha "Icon= do desktop"
    grep -q "<launchable type=\"desktop-id\">$ID.desktop</launchable>" \
      "$prefixo/share/metainfo/$ID.metainfo.xml" || falha "launchable do metainfo"
    # Every screenshot listed is one of the pictures kept for the site, at the size given.
    capturas=$(grep -o 'capturas/[a-z-]*\.png' "$prefixo/share/metainfo/$ID.metainfo.xml")
    [ -n "$capturas" ] || falha "o metainfo não lista capturas"
    for c in $capturas; do
      [ -f "$fonte/empacotamento/$c" ] || falha "falta $fonte/empacotamento/$c"
      [ "$(dimensoes_png "$fonte/empacotamento/$c")" = 800x600 ] || falha "$c não mede 800x600"
    done
    # Nothing in the program points back to where it was built.
    for programa in bin/lareo libexec/lareo/lareo-leitor-conta; do
      if readelf -d "$prefixo/$programa" | grep -E 'RPATH|RUNPATH'; then
        falha "$programa tem RPATH/RUNPATH"
      fi
    done
    for f in $(find "$prefixo" -type f -name '*.desktop' -o -type f -name '*.xml'); do
      ! grep -qF -e "$fonte" -e "$build" "$f" || falha "$f cita a pasta de fonte ou de build"
    done
    ;;

  desktop)
    desktop-file-validate "$1/share/applications/$ID.desktop"
    ;;

  appstream)
    appstreamcli validate --no-net "$1/share/metainfo/$ID.metainfo.xml"
    ;;

  abrir)
    prefixo=$1 plugins=$2 fonte=$3 build=$4
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    mkdir -p "$tmp/casa" "$tmp/run"
    chmod 700 "$tmp/run"
    # A clean environment: a temporary home, the offscreen screen, and the probe.
    set +e
    (cd "$tmp" && env -i PATH=/usr/bin:/bin HOME="$tmp/casa" XDG_RUNTIME_DIR="$tmp/run" LANG=C.UTF-8 \
      QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH="$plugins" QT_QPA_GENERIC_PLUGINS=lareosonda \
      timeout 120 strace -f -qq -s 4096 -e trace=open,openat,openat2 -e status=successful -o "$tmp/arquivos.log" \
      "$prefixo/bin/lareo" >"$tmp/saida.txt" 2>"$tmp/erros.txt")
    codigo=$?
    set -e
    cat "$tmp/saida.txt"
    cat "$tmp/erros.txt" >&2
    [ $codigo -eq 0 ] || falha "lareo terminou com $codigo"
    classe=$(sed -n 's/^StartupWMClass=//p' "$prefixo/share/applications/$ID.desktop")
    esperado="sonda: boas-vindas janela=main titulo=Lareo tamanho=800x600 desktop=$ID classe=$classe"
    grep -qxF "$esperado" "$tmp/saida.txt" || falha "esperava a linha: $esperado"
    [ -f "$tmp/casa/.config/$ID/app.db" ] || falha "app.db não foi criado na pasta de dados temporária"
    # Everything was found where it was installed or in the system: no file
    # of the source or build folder was opened (the prefix and the probe aside).
    if grep -F -e "$fonte" -e "$build" "$tmp/arquivos.log" | grep -vF -e "$prefixo" -e "$plugins"; then
      falha "o programa instalado abriu arquivos da pasta de fonte ou de build"
    fi
    ;;

  empacotar)
    build=$1
    rm -f "$build"/lareo_*.deb
    (cd "$build" && cpack -G DEB --config CPackConfig.cmake)
    pacote_deb "$build" >/dev/null
    ;;

  pacote)
    deb=$(pacote_deb "$1")
    [ "$(basename "$deb")" = "lareo_0.4.0_amd64.deb" ] || falha "nome do pacote: $(basename "$deb")"
    conteudo=$(dpkg-deb -c "$deb" | awk '{ print $NF }')
    esperados=(./usr/bin/lareo ./usr/libexec/lareo/lareo-leitor-conta "./usr/share/applications/$ID.desktop" "./usr/share/metainfo/$ID.metainfo.xml"
      "./usr/share/icons/hicolor/scalable/apps/$ID.svg" ./usr/share/doc/lareo/copyright)
    for lado in "${LADOS[@]}"; do esperados+=("./usr/share/icons/hicolor/${lado}x${lado}/apps/$ID.png"); done
    for f in "${esperados[@]}"; do
      grep -qxF "$f" <<<"$conteudo" || falha "o pacote não tem $f"
    done
    ! grep -q -e '/include/' -e '\.a$' -e '_test$' -e sonda <<<"$conteudo" || falha "o pacote leva arquivos de build ou de teste"
    depende=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depende"
    # From the binaries (shlibdeps: the PDF and barcode libraries come with the
    # bill reader), from what the screens import at run time and the OFX
    # and spreadsheet libraries, opened when the first statement is read or the
    # first spreadsheet written.
    for p in libc6 libqt6core6 libqt6qml6 libqt6gui6 libsqlite3-0 libicu72 libxlsxwriter4 libpoppler-qt6-3 libzxing2 \
      qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts \
      qml6-module-qtquick-templates qml6-module-qtquick-window qml6-module-qtqml-workerscript \
      qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel qt6-translations-l10n libofx7; do
      grep -qE "(^|, )$p( |,|$)" <<<"$depende" || falha "Depends sem $p"
    done
    recomenda=$(dpkg-deb -f "$deb" Recommends)
    echo "Recommends: $recomenda"
    for p in xdg-desktop-portal qt6-gtk-platformtheme; do
      grep -qE "(^|, )$p( |,|$)" <<<"$recomenda" || falha "Recommends sem $p"
    done
    ;;

  lintian)
    deb=$(pacote_deb "$1")
    lintian --fail-on error,warning "$deb"
    ;;

  *)
    falha "ação desconhecida: $acao"
    ;;
esac
