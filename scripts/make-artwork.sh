#!/bin/sh
# Regenerates Frontwise's bundled artwork from scratch with ImageMagick 6.
#
#   artwork/Splash.png          1782 x 892  start-up splash (progress text is drawn
#                                           by the program in the lower-left corner)
#   artwork/ClaimsSwitch.jpg     548 x 184  header picture for the EDI claims tab
#   Imagery/Logo_Glasswell.png  1200 x 258  buying-group wordmarks
#   Imagery/Logo_Optivane.png   1200 x 258
#   Imagery/Logo_Lenstrove.png  1200 x 258
#   artwork/Icon.png             128 x 128  window and menu icon
#   artwork/Frontwise.ico        16 .. 128  the same for Windows
#
# Usage: scripts/make-artwork.sh            (run from anywhere inside the repo)
#        CONVERT=/path/to/convert scripts/make-artwork.sh
#
# Only fonts shipped by Debian are used (fonts-lato, fonts-dejavu-core).
set -eu

CONVERT=${CONVERT:-/usr/bin/convert}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
LATO=/usr/share/fonts/truetype/lato
DEJAVU=/usr/share/fonts/truetype/dejavu

FONT_TITLE=$LATO/Lato-Black.ttf
FONT_BOLD=$LATO/Lato-Bold.ttf
FONT_TEXT=$LATO/Lato-Regular.ttf
FONT_FALLBACK=$DEJAVU/DejaVuSans-Bold.ttf

if [ ! -x "$CONVERT" ]; then
    echo "make-artwork: ImageMagick convert not found at $CONVERT (apt-get install imagemagick)" >&2
    exit 1
fi
for f in "$FONT_TITLE" "$FONT_BOLD" "$FONT_TEXT"; do
    if [ ! -r "$f" ]; then
        echo "make-artwork: $f missing, falling back to DejaVu Sans Bold" >&2
        FONT_TITLE=$FONT_FALLBACK; FONT_BOLD=$FONT_FALLBACK; FONT_TEXT=$DEJAVU/DejaVuSans.ttf
        break
    fi
done

mkdir -p "$ROOT/artwork" "$ROOT/Imagery"
# PNGs are written without metadata or timestamps, so reruns give identical files:
#   -strip -define png:exclude-chunks=date,time -define png:compression-level=9

# ---------------------------------------------------------------------------
# Splash: blue gradient, lens mark, "Frontwise" and a tagline.
# The band y = 700..860 on the left stays empty for the white progress text.
# ---------------------------------------------------------------------------
W=1782; H=892
"$CONVERT" -size ${W}x${H} -define gradient:angle=120 \
    gradient:'#0b3d91-#1e88e5' \
    \( -size ${W}x${H} xc:none -fill none -stroke 'rgba(255,255,255,0.07)' -strokewidth 46 \
       -draw "circle 1530,170 1530,520" \
       -stroke 'rgba(255,255,255,0.05)' -strokewidth 22 \
       -draw "circle 1530,170 1530,640" \
       -stroke 'rgba(255,255,255,0.04)' -strokewidth 10 \
       -draw "circle 1530,170 1530,740" \) -composite \
    \( -size ${W}x${H} xc:none \
       -fill none -stroke white -strokewidth 16 -draw "circle 420,330 420,420" \
       -stroke none -fill 'rgba(255,255,255,0.6)' \
       -draw "translate 380,290 rotate -45 ellipse 0,0 30,8 0,360" \
       -stroke none -fill white -draw "circle 420,330 420,352" \) -composite \
    -font "$FONT_TITLE" -pointsize 190 -fill white -stroke none \
    -gravity NorthWest -annotate +560+208 'Frontwise' \
    -fill 'rgba(255,255,255,0.85)' -draw "rectangle 566,470 1356,474" \
    -font "$FONT_TEXT" -pointsize 58 -fill white \
    -annotate +566+500 'Front desk companion' \
    -type TrueColor -depth 8 -strip -define png:exclude-chunks=date,time \
    -define png:compression-level=9 "$ROOT/artwork/Splash.png"

# ---------------------------------------------------------------------------
# EDI claims tab picture: neutral grey card with a teal badge and an
# exchange symbol (two arrows) next to the caption.
# ---------------------------------------------------------------------------
W=548; H=184
"$CONVERT" -size ${W}x${H} gradient:'#f4f6f7-#dfe4e6' \
    \( -size ${W}x${H} xc:none -fill '#00000018' -draw "roundrectangle 18,20 533,172 26,26" -blur 0x6 \) -composite \
    -fill '#2a8c8c' -stroke '#1f6f70' -strokewidth 2 -draw "roundrectangle 14,14 533,166 24,24" \
    -stroke none -fill '#ffffff' -draw "circle 96,90 96,142" \
    -fill none -stroke '#2a8c8c' -strokewidth 8 \
    -draw "line 70,76 118,76" -draw "line 74,104 122,104" \
    -stroke none -fill '#2a8c8c' \
    -draw "polygon 116,62 134,76 116,90" \
    -draw "polygon 76,90 58,104 76,118" \
    -font "$FONT_BOLD" -pointsize 60 -fill white \
    -gravity West -annotate +172-12 'EDI Claims' \
    -font "$FONT_TEXT" -pointsize 21 -fill '#d9f0ef' \
    -annotate +176+38 'Submit and track medical aid claims' \
    -strip -sampling-factor 4:4:4 -quality 90 "$ROOT/artwork/ClaimsSwitch.jpg"

# ---------------------------------------------------------------------------
# Buying-group wordmarks, transparent background, 1200 x 258.
# $1 output file, $2 word, $3 word colour, remaining arguments draw the mark.
# ---------------------------------------------------------------------------
W=1200; H=258
wordmark() {
    out=$1; word=$2; main=$3; shift 3
    "$CONVERT" -size ${W}x${H} xc:none \
        "$@" \
        -font "$FONT_BOLD" -pointsize 176 -fill "$main" -stroke none \
        -gravity West -annotate +300-6 "$word" \
        -type TrueColorAlpha -depth 8 -strip -define png:exclude-chunks=date,time \
        -define png:compression-level=9 "$out"
}

# Glasswell: a lens with a highlight glint.
wordmark "$ROOT/Imagery/Logo_Glasswell.png" Glasswell '#00695c' \
    -fill '#e0f2f1' -stroke '#00695c' -strokewidth 14 -draw "circle 150,129 150,226" \
    -stroke none -fill '#4db6ac' \
    -draw "translate 106,85 rotate -45 ellipse 0,0 36,10 0,360" \
    -draw "circle 80,126 80,133"

# Optivane: an eye outline with iris and pupil.
wordmark "$ROOT/Imagery/Logo_Optivane.png" Optivane '#5e2a84' \
    -fill '#f3e9fa' -stroke '#5e2a84' -strokewidth 12 \
    -draw "path 'M 40,129 Q 150,24 260,129 Q 150,234 40,129 Z'" \
    -stroke none -fill '#b388d9' -draw "circle 150,129 150,173" \
    -fill '#5e2a84' -draw "circle 150,129 150,152" \
    -fill white -draw "circle 161,118 161,126"

# Lenstrove: a pair of round lenses joined by a bridge.
wordmark "$ROOT/Imagery/Logo_Lenstrove.png" Lenstrove '#c2410c' \
    -fill '#fff4e8' -stroke '#c2410c' -strokewidth 12 \
    -draw "circle 80,139 80,195" -draw "circle 222,139 222,195" \
    -stroke none -fill '#c2410c' -draw "roundrectangle 134,116 168,129 4,4" \
    -fill '#fdba74' \
    -draw "translate 58,117 rotate -45 ellipse 0,0 22,7 0,360" \
    -draw "translate 200,117 rotate -45 ellipse 0,0 22,7 0,360"

# ---------------------------------------------------------------------------
# Window icon: the splash's lens mark on its blue, 128 x 128.
# ---------------------------------------------------------------------------
"$CONVERT" -size 128x128 xc:none \
    \( -size 128x128 -define gradient:angle=120 gradient:'#0b3d91-#1e88e5' \
       \( -size 128x128 xc:black -fill white -draw "roundrectangle 0,0 127,127 24,24" \) \
       -alpha off -compose CopyOpacity -composite \) -compose Over -composite \
    -fill none -stroke white -strokewidth 10 -draw "circle 64,64 64,104" \
    -stroke none -fill 'rgba(255,255,255,0.6)' \
    -draw "translate 46,46 rotate -45 ellipse 0,0 14,4 0,360" \
    -fill white -draw "circle 64,64 64,74" \
    -type TrueColorAlpha -depth 8 -strip -define png:exclude-chunks=date,time \
    -define png:compression-level=9 "$ROOT/artwork/Icon.png"

# The same icon for Windows (the program file, the installer), in the sizes Explorer asks for.
"$CONVERT" "$ROOT/artwork/Icon.png" -define icon:auto-resize=128,64,48,32,16 \
    "$ROOT/artwork/Frontwise.ico"

echo "make-artwork: wrote artwork/Splash.png artwork/Icon.png artwork/Frontwise.ico artwork/ClaimsSwitch.jpg Imagery/Logo_{Glasswell,Optivane,Lenstrove}.png"
