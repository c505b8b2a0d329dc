#pragma once

#include <memory>
#include <string>
#include <vector>

#include "library/lists/LocalList.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/ToolRun.h"

// A library test with the media links in place (audio extensions, archive members and listing,
// the duration probe), the services running and the workers at normal priority; `tree_` is a
// folder of its own for the files a test makes.
class FillingTest : public LibraryTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // tree_ + name, UTF-8 and UTF-16.
    std::string Path(const std::string& name) const { return tree_ + name; }
    std::u16string PathW(const std::string& name) const;
    // Writes bytes under tree_ (folders made) and gives the full path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    // A 44.1 kHz 16-bit stereo WAV of `ms` milliseconds of tones.
    std::string WriteWav(const std::string& name, int ms) const;
    // The WAV encoded to FLAC with the flac tool, beside it (the WAV is kept). Empty on failure.
    std::string WriteFlac(const std::string& name, int ms) const;

    // The list's entries as "package|file" lines (package empty for plain files), in list order,
    // each path made relative to tree_.
    std::vector<std::string> Entries(const LocalList& list) const;

    std::string tree_;
    std::shared_ptr<LocalList> list_ = std::make_shared<LocalList>();
};

// Writes UTF-8 text to `path` converted by iconv to `encoding` (e.g. "GBK").
bool WriteEncoded(const std::string& path, const std::string& utf8, const std::string& encoding);
