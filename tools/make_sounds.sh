#!/usr/bin/env bash
# Synthesises the game's music loop and sound clips with sox into assets/Resources/Audio/
# (`make sounds`; the WAVs are committed, so only a change of sound needs it).
# 22050 Hz, mono, 16-bit PCM: small files, enough for a phone speaker. Noise is seeded (-R),
# so a run writes the same files again.
set -euo pipefail

out="$(cd "$(dirname "$0")/.." && pwd)/assets/Resources/Audio"
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fmt=(-r 22050 -c 1 -b 16)
sox() { command sox -R "$@"; }

# Background music: a four-bar loop (4 s at 120 bpm) of a plucked bass and a soft lead.
# Every note ends with a fade so the loop point does not click.
bass=(A2 A2 F2 F2 C3 C3 G2 G2)
lead=(E4 A4 C5 A4 F4 A4 C5 A4 E4 G4 C5 G4 D4 G4 B4 G4)
i=0
for n in "${bass[@]}"; do
  sox -n "${fmt[@]}" "$tmp/b$i.wav" synth 0.5 pluck "$n" fade 0 0.5 0.05 vol 0.5
  i=$((i + 1))
done
i=0
for n in "${lead[@]}"; do
  sox -n "${fmt[@]}" "$tmp/l$(printf %02d $i).wav" synth 0.25 triangle "$n" fade 0.01 0.25 0.08 vol 0.18
  i=$((i + 1))
done
sox "$tmp"/b?.wav "$tmp/bass.wav"
sox "$tmp"/l??.wav "$tmp/lead.wav"
sox -m "$tmp/bass.wav" "$tmp/lead.wav" "${fmt[@]}" "$out/bgm_game.wav" trim 0 4.0

# Hit: a short thump of low noise and a falling tone.
sox -n "${fmt[@]}" "$tmp/hn.wav" synth 0.12 brownnoise fade 0 0.12 0.1 vol 0.8
sox -n "${fmt[@]}" "$tmp/ht.wav" synth 0.12 sine 180-60 fade 0 0.12 0.1 vol 0.6
sox -m "$tmp/hn.wav" "$tmp/ht.wav" "${fmt[@]}" "$out/hit.wav"

# Gun shot: a sharp burst of white noise, low-passed, with a fast decay.
sox -n "${fmt[@]}" "$out/gun_shot.wav" synth 0.3 whitenoise vol 0.9 lowpass 3000 fade 0 0.3 0.28

# Level complete: a rising major arpeggio ending on a held note.
i=0
for n in C5 E5 G5; do
  sox -n "${fmt[@]}" "$tmp/c$i.wav" synth 0.14 square "$n" fade 0 0.14 0.04 vol 0.25
  i=$((i + 1))
done
sox -n "${fmt[@]}" "$tmp/c3.wav" synth 0.6 square C6 fade 0 0.6 0.4 vol 0.25
sox "$tmp"/c?.wav "$out/level_complete.wav"

# Claim: a two-note chime.
sox -n "${fmt[@]}" "$tmp/k0.wav" synth 0.12 sine E6 fade 0 0.12 0.05 vol 0.4
sox -n "${fmt[@]}" "$tmp/k1.wav" synth 0.3 sine B6 fade 0 0.3 0.25 vol 0.4
sox "$tmp/k0.wav" "$tmp/k1.wav" "$out/claim.wav"

# The clips of every other action and event: short, and quieter than the hit, so that many of
# them at once stay under the music's level.

# Pick-up: a quick bright blip as a bundle reaches the case.
sox -n "${fmt[@]}" "$out/pick_up.wav" synth 0.07 sine 1300-1900 fade 0 0.07 0.04 vol 0.3

# Case full: two falling buzzes.
sox -n "${fmt[@]}" "$tmp/f0.wav" synth 0.12 square 520 fade 0 0.12 0.03 vol 0.22
sox -n "${fmt[@]}" "$tmp/f1.wav" synth 0.2 square 390 fade 0 0.2 0.1 vol 0.22
sox "$tmp/f0.wav" "$tmp/f1.wav" "$out/case_full.wav"

# Sell: the drawer of a till (a noise burst) and its bell.
sox -n "${fmt[@]}" "$tmp/s0.wav" synth 0.08 whitenoise vol 0.35 highpass 1500 fade 0 0.08 0.06
sox -n "${fmt[@]}" "$tmp/s1.wav" synth 0.4 sine 1568 sine 2093 fade 0 0.4 0.35 vol 0.3
sox "$tmp/s0.wav" "$tmp/s1.wav" "$out/sell.wav"

# Coin: a small high ding for each coin that lands in the total.
sox -n "${fmt[@]}" "$out/coin.wav" synth 0.09 sine 2637 fade 0 0.09 0.08 vol 0.22

# Buy: a short rising pair of notes.
sox -n "${fmt[@]}" "$tmp/y0.wav" synth 0.07 triangle C5 fade 0 0.07 0.02 vol 0.3
sox -n "${fmt[@]}" "$tmp/y1.wav" synth 0.14 triangle G5 fade 0 0.14 0.1 vol 0.3
sox "$tmp/y0.wav" "$tmp/y1.wav" "$out/buy.wav"

# Recruit: a rising whistle.
sox -n "${fmt[@]}" "$out/recruit.wav" synth 0.25 sine 700-1400 fade 0.02 0.25 0.08 vol 0.3

# Upgrade: a sweep up and a held top note.
sox -n "${fmt[@]}" "$tmp/u0.wav" synth 0.18 square 300-900 fade 0 0.18 0.02 vol 0.16
sox -n "${fmt[@]}" "$tmp/u1.wav" synth 0.22 square 1200 fade 0 0.22 0.18 vol 0.16
sox "$tmp/u0.wav" "$tmp/u1.wav" "$out/upgrade.wav"

# Arm: two metal clicks, a gun being loaded.
sox -n "${fmt[@]}" "$tmp/a0.wav" synth 0.04 whitenoise bandpass 3000 800 fade 0 0.04 0.03 vol 0.6
sox -n "${fmt[@]}" "$tmp/a1.wav" synth 0.06 trim 0 0.06
sox -n "${fmt[@]}" "$tmp/a2.wav" synth 0.06 whitenoise bandpass 2200 600 fade 0 0.06 0.05 vol 0.6
sox "$tmp/a0.wav" "$tmp/a1.wav" "$tmp/a2.wav" "$out/arm.wav"

# A rival goes down: a heavy thump and a falling groan.
sox -n "${fmt[@]}" "$tmp/e0.wav" synth 0.35 brownnoise fade 0 0.35 0.3 vol 0.6
sox -n "${fmt[@]}" "$tmp/e1.wav" synth 0.35 sawtooth 220-70 vol 0.3 lowpass 900 fade 0 0.35 0.25
sox -m "$tmp/e0.wav" "$tmp/e1.wav" "${fmt[@]}" "$out/enemy_down.wav"

# A member goes down: a lower, sadder fall.
sox -n "${fmt[@]}" "$out/member_down.wav" synth 0.45 triangle 330-110 fade 0 0.45 0.3 vol 0.3

# Tap: a soft click for every button.
sox -n "${fmt[@]}" "$out/tap.wav" synth 0.03 sine 900 fade 0 0.03 0.025 vol 0.25

# Denied: a low double buzz when an action cannot be done.
sox -n "${fmt[@]}" "$tmp/d0.wav" synth 0.08 square 150 fade 0 0.08 0.02 vol 0.2
sox -n "${fmt[@]}" "$tmp/d1.wav" synth 0.04 trim 0 0.04
sox "$tmp/d0.wav" "$tmp/d1.wav" "$tmp/d0.wav" "$out/denied.wav"

# Portal: a rising whoosh as the boss steps into the exit.
sox -n "${fmt[@]}" "$out/portal.wav" synth 0.6 pinknoise sinc 300-2500 fade 0.2 0.6 0.3 vol 0.5

for f in "$out"/*.wav; do soxi -D "$f" | xargs printf '%s %ss\n' "$(basename "$f")"; done
