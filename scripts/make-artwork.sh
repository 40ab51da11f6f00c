#!/usr/bin/env bash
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
#        FRONTWISE_CONVERT=/path/to/convert scripts/make-artwork.sh
#
# Only fonts shipped by Debian are used (fonts-lato, fonts-dejavu-core).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
convert="${FRONTWISE_CONVERT:-/usr/bin/convert}"
lato=/usr/share/fonts/truetype/lato
dejavu=/usr/share/fonts/truetype/dejavu

font_title=$lato/Lato-Black.ttf
font_bold=$lato/Lato-Bold.ttf
font_text=$lato/Lato-Regular.ttf
font_fallback=$dejavu/DejaVuSans-Bold.ttf

if [ ! -x "$convert" ]; then
    echo "make-artwork: ImageMagick convert not found at $convert (apt-get install imagemagick)" >&2
    exit 1
fi
for font in "$font_title" "$font_bold" "$font_text"; do
    if [ ! -r "$font" ]; then
        echo "make-artwork: $font missing, falling back to DejaVu Sans Bold" >&2
        font_title=$font_fallback
        font_bold=$font_fallback
        font_text=$dejavu/DejaVuSans.ttf
        break
    fi
done

mkdir -p "$root/artwork" "$root/Imagery"
# PNGs are written without metadata or timestamps, so reruns give identical files:
#   -strip -define png:exclude-chunks=date,time -define png:compression-level=9

# ---------------------------------------------------------------------------
# Splash: blue gradient, lens mark, "Frontwise" and a tagline.
# The band y = 700..860 on the left stays empty for the white progress text.
# ---------------------------------------------------------------------------
width=1782
height=892
"$convert" -size ${width}x${height} -define gradient:angle=120 \
    gradient:'#0b3d91-#1e88e5' \
    \( -size ${width}x${height} xc:none -fill none -stroke 'rgba(255,255,255,0.07)' -strokewidth 46 \
       -draw "circle 1530,170 1530,520" \
       -stroke 'rgba(255,255,255,0.05)' -strokewidth 22 \
       -draw "circle 1530,170 1530,640" \
       -stroke 'rgba(255,255,255,0.04)' -strokewidth 10 \
       -draw "circle 1530,170 1530,740" \) -composite \
    \( -size ${width}x${height} xc:none \
       -fill none -stroke white -strokewidth 16 -draw "circle 420,330 420,420" \
       -stroke none -fill 'rgba(255,255,255,0.6)' \
       -draw "translate 380,290 rotate -45 ellipse 0,0 30,8 0,360" \
       -stroke none -fill white -draw "circle 420,330 420,352" \) -composite \
    -font "$font_title" -pointsize 190 -fill white -stroke none \
    -gravity NorthWest -annotate +560+208 'Frontwise' \
    -fill 'rgba(255,255,255,0.85)' -draw "rectangle 566,470 1356,474" \
    -font "$font_text" -pointsize 58 -fill white \
    -annotate +566+500 'Front desk companion' \
    -type TrueColor -depth 8 -strip -define png:exclude-chunks=date,time \
    -define png:compression-level=9 "$root/artwork/Splash.png"

# ---------------------------------------------------------------------------
# EDI claims tab picture: neutral grey card with a teal badge and an
# exchange symbol (two arrows) next to the caption.
# ---------------------------------------------------------------------------
width=548
height=184
"$convert" -size ${width}x${height} gradient:'#f4f6f7-#dfe4e6' \
    \( -size ${width}x${height} xc:none -fill '#00000018' -draw "roundrectangle 18,20 533,172 26,26" -blur 0x6 \) -composite \
    -fill '#2a8c8c' -stroke '#1f6f70' -strokewidth 2 -draw "roundrectangle 14,14 533,166 24,24" \
    -stroke none -fill '#ffffff' -draw "circle 96,90 96,142" \
    -fill none -stroke '#2a8c8c' -strokewidth 8 \
    -draw "line 70,76 118,76" -draw "line 74,104 122,104" \
    -stroke none -fill '#2a8c8c' \
    -draw "polygon 116,62 134,76 116,90" \
    -draw "polygon 76,90 58,104 76,118" \
    -font "$font_bold" -pointsize 60 -fill white \
    -gravity West -annotate +172-12 'EDI Claims' \
    -font "$font_text" -pointsize 21 -fill '#d9f0ef' \
    -annotate +176+38 'Submit and track medical aid claims' \
    -strip -sampling-factor 4:4:4 -quality 90 "$root/artwork/ClaimsSwitch.jpg"

# ---------------------------------------------------------------------------
# Buying-group wordmarks, transparent background, 1200 x 258.
# $1 output file, $2 word, $3 word colour, the remaining arguments draw the mark.
# ---------------------------------------------------------------------------
width=1200
height=258
wordmark() {
    local out=$1 word=$2 colour=$3
    shift 3
    "$convert" -size ${width}x${height} xc:none \
        "$@" \
        -font "$font_bold" -pointsize 176 -fill "$colour" -stroke none \
        -gravity West -annotate +300-6 "$word" \
        -type TrueColorAlpha -depth 8 -strip -define png:exclude-chunks=date,time \
        -define png:compression-level=9 "$out"
}

# Glasswell: a lens with a highlight glint.
wordmark "$root/Imagery/Logo_Glasswell.png" Glasswell '#00695c' \
    -fill '#e0f2f1' -stroke '#00695c' -strokewidth 14 -draw "circle 150,129 150,226" \
    -stroke none -fill '#4db6ac' \
    -draw "translate 106,85 rotate -45 ellipse 0,0 36,10 0,360" \
    -draw "circle 80,126 80,133"

# Optivane: an eye outline with iris and pupil.
wordmark "$root/Imagery/Logo_Optivane.png" Optivane '#5e2a84' \
    -fill '#f3e9fa' -stroke '#5e2a84' -strokewidth 12 \
    -draw "path 'M 40,129 Q 150,24 260,129 Q 150,234 40,129 Z'" \
    -stroke none -fill '#b388d9' -draw "circle 150,129 150,173" \
    -fill '#5e2a84' -draw "circle 150,129 150,152" \
    -fill white -draw "circle 161,118 161,126"

# Lenstrove: a pair of round lenses joined by a bridge.
wordmark "$root/Imagery/Logo_Lenstrove.png" Lenstrove '#c2410c' \
    -fill '#fff4e8' -stroke '#c2410c' -strokewidth 12 \
    -draw "circle 80,139 80,195" -draw "circle 222,139 222,195" \
    -stroke none -fill '#c2410c' -draw "roundrectangle 134,116 168,129 4,4" \
    -fill '#fdba74' \
    -draw "translate 58,117 rotate -45 ellipse 0,0 22,7 0,360" \
    -draw "translate 200,117 rotate -45 ellipse 0,0 22,7 0,360"

# ---------------------------------------------------------------------------
# Window icon: the splash's lens mark on its blue, 128 x 128.
# ---------------------------------------------------------------------------
"$convert" -size 128x128 xc:none \
    \( -size 128x128 -define gradient:angle=120 gradient:'#0b3d91-#1e88e5' \
       \( -size 128x128 xc:black -fill white -draw "roundrectangle 0,0 127,127 24,24" \) \
       -alpha off -compose CopyOpacity -composite \) -compose Over -composite \
    -fill none -stroke white -strokewidth 10 -draw "circle 64,64 64,104" \
    -stroke none -fill 'rgba(255,255,255,0.6)' \
    -draw "translate 46,46 rotate -45 ellipse 0,0 14,4 0,360" \
    -fill white -draw "circle 64,64 64,74" \
    -type TrueColorAlpha -depth 8 -strip -define png:exclude-chunks=date,time \
    -define png:compression-level=9 "$root/artwork/Icon.png"

# The same icon for Windows (the program file, the installer), in the sizes Explorer asks for.
"$convert" "$root/artwork/Icon.png" -define icon:auto-resize=128,64,48,32,16 \
    "$root/artwork/Frontwise.ico"

echo "make-artwork: wrote artwork/Splash.png artwork/Icon.png artwork/Frontwise.ico artwork/ClaimsSwitch.jpg Imagery/Logo_{Glasswell,Optivane,Lenstrove}.png"
