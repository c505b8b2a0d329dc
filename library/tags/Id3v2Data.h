#pragma once

#include <string>
#include <vector>

// One stored frame of an ID3v2 tag. Texts are UTF-8 (the first value of a frame that holds
// several); an "APIC" entry keeps the whole frame data unconverted in `text`.
struct Id3v2Text {
    char language[3] = {0, 0, 0};  // COMM and USLT
    char id[5] = {0, 0, 0, 0, 0};   // the four-character frame id, NUL-terminated
    std::string description;        // COMM, USLT and TXXX
    std::string text;

    bool HasId(const char* other) const {
        return id[0] == other[0] && id[1] == other[1] && id[2] == other[2] && id[3] == other[3];
    }
};

// What the ID3v2 parser read from the tags at the start of a stream.
struct Id3v2Data {
    int version = 0;                 // the major version of the last tag parsed (2, 3, 4); 0 for none
    std::vector<Id3v2Text> texts;    // text frames ("T..." but "TXXX") and "USLT"
    std::vector<Id3v2Text> comments; // "COMM" and "APIC"
    std::vector<Id3v2Text> extras;   // "TXXX"

    // Links into the lists, set by LinkId3v2Fields; -1 when there is none. All but the comment
    // index `texts`; the comment indexes `comments`.
    int title = -1;
    int artist = -1;
    int album = -1;
    int year = -1;
    int genre = -1;
    int comment = -1;

    const std::string* LinkedText(int index) const {
        return index >= 0 && index < static_cast<int>(texts.size()) ? &texts[index].text : nullptr;
    }
    const std::string* LinkedComment() const {
        return comment >= 0 && comment < static_cast<int>(comments.size()) ? &comments[comment].text
                                                                            : nullptr;
    }
};
