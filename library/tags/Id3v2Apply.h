#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct Id3v2Data;
struct TrackInfo;
class TagExtrasSink;

// Fills the record's empty fields from parsed (and linked) ID3v2 data: the linked title, artist,
// album, year, genre and comment, the track number of "TRCK", the picture flag (and, with a sink,
// the image of the first "APIC"), and the lyrics flag with the text of the first "USLT" (else of a
// "TXXX" whose description starts with "LYRICS") handed to the sink. The caller's thread.
void ApplyId3v2Data(const Id3v2Data& data, TrackInfo& record, TagExtrasSink* sink);

// Finds the image inside the data of an "APIC" frame (encoding, MIME type, picture type,
// description, image). False when nothing is left for the image.
bool FindApicImage(const std::uint8_t* frame, std::size_t size, std::size_t& offset);

// The genre of a "TCON" text: a reference "(n)" or a number "n" into the ID3v1 genre table gives
// that name (a refinement behind the reference is passed over), "(RX)" and "(CR)" give "Remix"
// and "Cover"; anything else stands as it is.
std::string ResolveId3v2Genre(const std::string& text);
