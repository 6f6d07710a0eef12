#pragma once
// Large and damaged sessions for the benchmarks, built with the test builders.

#include <string>

namespace karvel::bench {

// The newest version: tracks with volume points, two files, clips with a fade
// record each, spread over the tracks in reversed order.
std::string NewestSession(int tracks, int clips);

// The same with two volume and two pan points on every clip ("ep20").
std::string NewestEnvelopeSession(int tracks, int clips);

// The oldest layout: "trks" records, the older file list and "blk " blocks of
// the input layout.
std::string OldestLayoutSession(int tracks, int clips);

// A damaged oldest-layout session: blocks that all share one clip id on one
// track, and envelope points of that id.
std::string SharedIdEnvelopeSession(int blocks, int points);

// A damaged newest-version session: blocks that all share one clip id, each
// with its fade record.
std::string SharedIdFadeSession(int blocks);

// The newest version with effect racks: every track holds `effects` effects
// (the shipped templates and Hard Limiting of the fallback list, in turn),
// each storing at most `parameters` of its template's records by the names the
// session gives them. Every record the document writes is stored with
// `keyframes` keyframes, so all of them reach the document; the records the
// document does not write get a value and no keyframe.
std::string EffectRackSession(int tracks, int effects, int parameters, int keyframes);

// The keyframes that EffectRackSession stores, and so the keyframe elements of
// its document.
long EffectRackKeyframes(int tracks, int effects, int parameters, int keyframes);

// A hostile "tkfx" chunk: one entry of `effects` Parametric Equalizers with
// empty parameter texts on one "trks" track.
std::string HugeTrackEffectsSession(int effects);

// The oldest layout with a video file: `clips` clips of it on tracks that do
// not exist, or, with onTracks, one on each track beside a clip of an audio
// file (clips of both kinds on one track).
std::string VideoClipSession(int tracks, int clips, bool onTracks);

// Names in a language's set, converted with re-encoding on. Audition 1.5 with
// `files` file names in "WLST" ("C:\<folder>\<stem> N.wav" in UTF-16) and
// the same names in "LIST" in the set, as such a session is saved.
std::string ManyFileNamesSession(int files, const std::u16string& folder,
                                 const std::u16string& stem, const std::string& charset);

// The newest version with a "TRKS" of `tracks` named tracks.
std::string ManyTracksSession(int tracks);

// Audition 1.5 whose one file name in "WLST" holds `zeros` zero units, each
// after a character of the name.
std::string ZeroUnitsNameSession(int zeros, const std::u16string& folder, char16_t character,
                                 const std::string& charset);

// A small session of the newest version, for the identify scan.
std::string SmallSession(int seed);

}  // namespace karvel::bench
