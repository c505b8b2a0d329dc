#pragma once

// The 148 genre names of the ID3v1 genre byte (0-147); null for any other index.
const char* Id3v1GenreName(int index);

constexpr int kId3v1GenreCount = 148;
