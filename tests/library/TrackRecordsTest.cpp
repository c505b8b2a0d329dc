/*
 * Exercises the library's track records: their JSON reading and writing, the kept text width,
 * fetches of names and stream addresses, and path handling of local tracks. Most tests pass JSON
 * text through ParseText into FromJson and then look at the record's public fields, often sending
 * the result through ToJson and back. Online tracks talk to a FakeService, which maps request
 * paths to canned answers and counts requests, so a repeated fetch shows up as a higher count. The
 * text width function and the clock outlive a single record, so the tests that replace them set
 * them back at their end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/json/JsonDocument.h"
#include "core/text/TextConvert.h"
#include "library/links/ServiceLink.h"
#include "library/links/TextMeasure.h"
#include "library/tracks/LocalTrack.h"
#include "library/tracks/OnlineTrack.h"
#include "library/tracks/RecommendedTrack.h"
#include "platform/Clock.h"
#include "tests/library/FakeService.h"

namespace {

// A parse failure is recorded together with the text but does not stop the test, so the caller
// still gets a value and later checks may fail as a consequence.
Json::Value ParseText(const std::string& text) {
    Json::Value value;
    EXPECT_TRUE(ParseJsonText(value, text.data(), static_cast<std::int64_t>(text.size()))) << text;
    return value;
}

int gMeasureCalls = 0;
// Seven per UTF-16 unit makes the expected widths easy to work out: u"abc" gives 3 * 7 = 21. The
// counter tells a kept width from a fresh measurement that happens to give the same number.
int CountingMeasure(std::u16string_view text) {
    ++gMeasureCalls;
    return static_cast<int>(text.size()) * 7;
}

}  // namespace

TEST(IdName, TextWidthIsMeasuredOnceUntilMarkedInvalid) {
    SetTextWidthFunction(&CountingMeasure);
    gMeasureCalls = 0;
    IdName item;
    item.name = u"abc";
    EXPECT_EQ(item.GetTextWidth(), 21);
    EXPECT_EQ(item.GetTextWidth(), 21);
    EXPECT_EQ(gMeasureCalls, 1);
    // Assigning the public field does not reach the kept width, so 21 stays until
    // InvalidateTextWidth; the next call then measures 4 * 7 = 28, the second measurement in all.
    item.name = u"abcd";
    EXPECT_EQ(item.GetTextWidth(), 21) << "a changed name keeps its width until marked invalid";
    item.InvalidateTextWidth();
    EXPECT_EQ(item.GetTextWidth(), 28);
    EXPECT_EQ(gMeasureCalls, 2);

    // The -1 for an empty name is not stored as a width, so the name set afterwards is measured
    // without a call to InvalidateTextWidth.
    IdName empty;
    EXPECT_EQ(empty.GetTextWidth(), -1);
    empty.name = u"x";
    EXPECT_EQ(empty.GetTextWidth(), 7) << "an empty name was never kept";
    // Without a measuring function even a name with text gives -1. This also takes CountingMeasure
    // out of use for the tests that follow.
    SetTextWidthFunction(nullptr);
    IdName unmeasured;
    unmeasured.name = u"x";
    EXPECT_EQ(unmeasured.GetTextWidth(), -1);
}

TEST(IdName, JsonReadsOnlyWhatIsReadable) {
    IdName item;
    item.id = u"keep";
    item.name = u"keep";
    item.status = 9;
    // A null value in place of an object leaves the fields as they were.
    item.FromJson(ParseText(R"({"a": null})")["a"]);
    EXPECT_EQ(item.id, u"keep");
    // Fields are read one by one: the number given as text is converted, while the unusable id
    // leaves the earlier value and does not stop the others.
    item.FromJson(ParseText(R"({"name": "名字", "status": "3", "id": []})"));
    EXPECT_EQ(item.id, u"keep") << "an array is no string";
    EXPECT_EQ(item.name, u"名字");
    EXPECT_EQ(item.status, 3u);

    // The largest 32-bit value has to be written as unsigned; as a signed number it would become
    // -1 and isUInt would fail.
    item.status = 0xFFFFFFFFu;
    Json::Value out;
    item.ToJson(out);
    EXPECT_TRUE(out["status"].isUInt());
    EXPECT_EQ(out["status"].asUInt(), 0xFFFFFFFFu);
    IdName back;
    back.FromJson(out);
    EXPECT_EQ(back.id, u"keep");
    EXPECT_EQ(back.name, u"名字");
    EXPECT_EQ(back.status, 0xFFFFFFFFu);
}

TEST(OnlineTrack, JsonRoundTripAndArtistsUniqueById) {
    OnlineTrack track;
    // The track index is cut to 16 bits, 70000 - 65536 = 4464, and the total is accepted as text.
    // Of the four artist entries two remain: the second ar1 is dropped in favour of the first,
    // named X, and the 5 is no object.
    track.FromJson(ParseText(R"({"id":"tr1","name":"T","status":1,"duration":215,"track_index":70000,
        "track_total":"12","owner":{"id":"ps1","name":"P"},"album":{"id":"al1","name":"A"},
        "artist":[{"id":"ar1","name":"X"},{"id":"ar1","name":"dup"},{"id":"ar2","name":"Y"},5]})"));
    EXPECT_EQ(track.track.id, u"tr1");
    EXPECT_TRUE(track.IsPlayable());
    EXPECT_EQ(track.duration, 215);
    EXPECT_EQ(track.trackIndex, 4464) << "low 16 bits of 70000";
    EXPECT_EQ(track.trackTotal, 12);
    EXPECT_EQ(track.owner.name, u"P");
    ASSERT_EQ(track.artists.size(), 2u);
    EXPECT_EQ(track.artists[0].name, u"X");

    // Reading into a filled record merges: keys that are absent leave their fields alone, and the
    // artist list is added to, not replaced.
    track.FromJson(ParseText(R"({"artist":[{"id":"ar2","name":"Z"}]})"));
    EXPECT_EQ(track.artists.size(), 2u) << "an artist already there is not added again";
    EXPECT_EQ(track.track.id, u"tr1");

    Json::Value out;
    track.ToJson(out);
    OnlineTrack back;
    back.FromJson(out);
    EXPECT_EQ(back.track.id, u"tr1");
    EXPECT_EQ(back.duration, 215);
    EXPECT_EQ(back.album.id, u"al1");
    EXPECT_EQ(back.artists.size(), 2u);
    EXPECT_EQ(back.trackTotal, 12);
}

TEST(OnlineTrack, ToJsonWithoutArtistsAndAfterReset) {
    OnlineTrack track;
    track.track.id = u"tr2";
    track.trackIndex = 3;
    track.itemFlags = ITEM_SELECTED;
    // Reset empties what describes the track but leaves its index and item flags, which the checks
    // below rely on.
    track.Reset();
    EXPECT_TRUE(track.track.id.empty());
    EXPECT_EQ(track.trackIndex, 3) << "track index stays";
    EXPECT_EQ(track.itemFlags, ITEM_SELECTED) << "item flags stay";
    // An empty artist list writes no member at all, whereas the unset duration is written as -1.
    Json::Value out;
    track.ToJson(out);
    EXPECT_FALSE(out.isMember("artist"));
    EXPECT_EQ(out["duration"].asInt(), -1);
}

TEST(OnlineTrack, CopiesKeepFlagsButNotTheBusyMark) {
    OnlineTrack track;
    track.track.id = u"tr3";
    track.itemFlags = ITEM_FOCUSED;
    // Set by hand to look like a fetch in progress; the copy must start at 0 because nothing would
    // ever clear its mark.
    track.busy = 1;
    OnlineTrack copy(track);
    EXPECT_EQ(copy.itemFlags, ITEM_FOCUSED);
    EXPECT_EQ(copy.busy.load(), 0) << "no fetch fills the copy, so its destructor must not wait";
    // No real fetch will clear this mark, so it is cleared here before the destructor of the track
    // runs.
    track.busy = 0;
}

TEST(OnlineTrack, StreamAddressesLastForTheirExpiry) {
    FakeService service;
    std::uint64_t now = 1000;
    // The clock reads the local variable by reference, so adding to it moves time forward in
    // milliseconds.
    platform::SetClockForTesting([&now] { return now; });
    // The lifetime is given in seconds, so 600 means 600000 ms on the clock. Of the addresses, the
    // empty one and the 7 are skipped, leaving two. A lyric entry counts only if it is an array
    // whose third element is a string, which leaves one.
    service.answers["track/get_stream/tr5.json?q=m&type=pure"] = R"({"err_code":0,"expired":600,
        "id":"tr5","name":"Song","url":["http://s/1","",7,"http://s/2"],
        "lrc":[["a","b"],["a","b","http://l/1"],"x",["a","b",3]]})";

    OnlineTrack track;
    track.track.id = u"tr5";
    std::u16string url;
    ASSERT_TRUE(track.GetStreamUrl(url));
    EXPECT_EQ(url, u"http://s/1");
    EXPECT_EQ(track.streamUrls.size(), 2u);
    EXPECT_EQ(track.lyricUrls, (std::vector<std::string>{"http://l/1"})) << "entries of two are ignored";
    EXPECT_EQ(track.track.name, u"Song") << "a track without title takes it from the answer";
    EXPECT_EQ(track.busy.load(), 0);

    // The fetch was at 1000, so at 600999 the age is 599999 ms and the kept address is still used.
    // One more millisecond makes the age exactly 600000, which already counts as expired.
    now += 599999;
    EXPECT_TRUE(track.GetStreamUrl(url));
    EXPECT_EQ(service.CountOf("track/get_stream/tr5.json?q=m&type=pure"), 1);
    now += 1;
    EXPECT_TRUE(track.GetStreamUrl(url));
    EXPECT_EQ(service.CountOf("track/get_stream/tr5.json?q=m&type=pure"), 2) << "fetched again after ten minutes";
    EXPECT_EQ(track.streamUrls.size(), 2u) << "old addresses were dropped first";

    // The second fetch was at 601000, so another 600000 ms expires it too. Both calls below then
    // reach the service, taking the count from 2 to 4.
    service.answers["track/get_stream/tr5.json?q=m&type=pure"] = R"({"err_code":3})";
    now += 600000;
    EXPECT_FALSE(track.GetStreamUrl(url));
    EXPECT_FALSE(track.GetStreamUrl(url));
    EXPECT_EQ(service.CountOf("track/get_stream/tr5.json?q=m&type=pure"), 4) << "a failed fetch is tried again";
    // The installed clock refers to a local variable of this test, so it must be removed before
    // the test returns.
    platform::SetClockForTesting({});
}

TEST(OnlineTrack, FetchesOnlyIdsOfTheServiceForm) {
    FakeService service;
    // The success code is also accepted as the text "0".
    service.answers["track/get_name/tr9.json"] = R"({"err_code":"0","name":"Named"})";
    OnlineTrack good;
    good.track.id = u"tr9";
    EXPECT_TRUE(good.FetchName());
    EXPECT_EQ(good.track.name, u"Named");

    // An id becomes part of the request path, so one that is empty, holds a slash or a query, or
    // has another prefix is turned down before a request is made.
    for (const char16_t* id : {u"", u"tr/../x", u"tr9?a=1", u"xx1"}) {
        OnlineTrack bad;
        bad.track.id = id;
        EXPECT_FALSE(bad.FetchName());
        EXPECT_FALSE(bad.FetchStream());
    }
    // The single request is the one for tr9; the eight calls with bad ids added none.
    EXPECT_EQ(service.requests.size(), 1u);

    // A name that comes with a non-zero code is not taken over.
    service.answers["track/get_name/tr8.json"] = R"({"err_code":1,"name":"Refused"})";
    OnlineTrack refused;
    refused.track.id = u"tr8";
    EXPECT_FALSE(refused.FetchName());
    EXPECT_TRUE(refused.track.name.empty());
}

TEST(RecommendedTrack, ReadsTheIntro) {
    RecommendedTrack track;
    // The intro sits in the same object as the track's own fields, so one FromJson call reads
    // both.
    track.FromJson(ParseText(R"({"id":"tr1","name":"N","intro":"好听"})"));
    EXPECT_EQ(track.track.name, u"N");
    EXPECT_EQ(track.intro, u"好听");
}

TEST(LocalTrack, EqualityIsBeginPackageAndFileName) {
    LocalTrack a;
    a.fileName = u"/m/a.flac";
    a.beginMs = 0;
    LocalTrack b = a;
    // Tags take no part in the comparison. Each later case starts from a fresh copy of a and
    // changes one field, so a false result can only come from that field.
    b.tags.title = u"other title";
    EXPECT_TRUE(a.SameItem(b));
    b.beginMs = 180000;
    EXPECT_FALSE(a.SameItem(b)) << "two CUE tracks of one file";
    b = a;
    b.package = u"/m/x.zip";
    EXPECT_FALSE(a.SameItem(b));
    b = a;
    b.fileName = u"/M/a.flac";
    EXPECT_FALSE(a.SameItem(b)) << "compared exactly";
}

TEST(LocalTrack, MakePathAbsolute) {
    // With a package set, the file name is a member inside it, so only the package path is
    // resolved. In the second case /base/lists/../m/./s.mp3 loses "lists" to ".." and the "."
    // vanishes, giving /base/m/s.mp3.
    struct Case {
        const char* name;
        const char16_t* package;
        const char16_t* fileName;
        const char16_t* base;
        const char16_t* wantPackage;
        const char16_t* wantFile;
    } cases[] = {
        {"absolute package kept with its member", u"/a/b.zip", u"x/y.mp3", u"/base", u"/a/b.zip", u"x/y.mp3"},
        {"relative file against the base", u"", u"../m/./s.mp3", u"/base/lists", u"", u"/base/m/s.mp3"},
        {"relative package, member untouched", u"p.zip", u"a.mp3", u"/base", u"/base/p.zip", u"a.mp3"},
        {"url kept", u"", u"http://h/a.mp3", u"/base", u"", u"http://h/a.mp3"},
        {"empty kept", u"", u"", u"/base", u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalTrack track;
        track.package = c.package;
        track.fileName = c.fileName;
        track.MakePathAbsolute(c.base);
        EXPECT_EQ(track.package, c.wantPackage);
        EXPECT_EQ(track.fileName, c.wantFile);
    }
    // Without a base the current working folder is used.
    LocalTrack relative;
    relative.fileName = u"song.mp3";
    relative.MakePathAbsolute();
    EXPECT_EQ(relative.fileName, Utf8ToWide((std::filesystem::current_path() / "song.mp3").generic_string()));

    // Joined to the base the path would be 5006 units long, so the relative name stays unchanged
    // instead of being cut.
    LocalTrack tooLong;
    tooLong.fileName = std::u16string(5000, u'a');
    tooLong.MakePathAbsolute(u"/base");
    EXPECT_EQ(tooLong.fileName.size(), 5000u) << "a result past 4096 units leaves the path";
}

TEST(LocalTrack, JsonRoundTripAndLenientReads) {
    LocalTrack track;
    track.tags.title = u"标题";
    track.tags.artist = u"A";
    track.tags.album = u"B";
    track.tags.durationMs = 123456;
    track.tags.trackNumber = 3;
    // Larger than 32767, so a signed 16-bit field or conversion on the way would change it.
    track.tags.trackTotal = 40000;
    track.tags.flags = TRACK_INFO_HAS_PICTURE | TRACK_INFO_DURATION_QUEUED;
    track.beginMs = 1000;
    track.endMs = 2000;
    track.package = u"/p.zip";
    track.fileName = u"a.mp3";
    track.lyric = u"/l.lrc";
    track.albumPicture = u"/a.jpg";
    track.artistPicture = u"/b.jpg";
    Json::Value out;
    track.ToJson(out);
    LocalTrack back;
    // Going through compact text, not just the value tree, also covers the writing and parsing of
    // the Chinese title.
    back.FromJson(ParseText(JsonToCompactText(out)));
    EXPECT_TRUE(back.SameItem(track));
    EXPECT_EQ(back.tags.title, u"标题");
    EXPECT_EQ(back.endMs, 2000);
    EXPECT_EQ(back.tags.durationMs, 123456);
    EXPECT_EQ(back.tags.trackTotal, 40000);
    EXPECT_EQ(back.tags.flags, static_cast<std::uint32_t>(TRACK_INFO_HAS_PICTURE)) << "the refresh mark is not kept";
    EXPECT_EQ(back.artistPicture, u"/b.jpg");
    EXPECT_EQ(back.albumPicture, u"/a.jpg");
    EXPECT_EQ(back.lyric, u"/l.lrc");
    EXPECT_EQ(back.tags.artist, u"A");
    EXPECT_EQ(back.tags.album, u"B");
    EXPECT_EQ(back.tags.trackNumber, 3);

    EXPECT_FALSE(back.lyricUnlinked);
    EXPECT_FALSE(out.isMember("lyric_unlinked")) << "written only for an unlinked lyric";
    track.lyricUnlinked = true;
    track.ToJson(out);
    back.FromJson(ParseText(JsonToCompactText(out)));
    EXPECT_TRUE(back.lyricUnlinked);

    LocalTrack lenient;
    // A begin given as text is converted and a numeric title becomes text, while the object given
    // for the end leaves the default of -1.
    lenient.FromJson(ParseText(R"({"filename":"x","begin":"250","end":{},"title":12})"));
    EXPECT_EQ(lenient.beginMs, 250);
    EXPECT_EQ(lenient.endMs, -1);
    EXPECT_EQ(lenient.tags.title, u"12");
}

// Paths whose names are not UTF-8 (GBK names extracted in the C locale) come back from a list
// file exactly; the file stays valid UTF-8, and what an older build reads under the usual keys is
// the name as it is shown.
TEST(LocalTrack, PathsThatAreNoUtf8RoundTripThroughTheListFile) {
    LocalTrack track;
    // Bytes that are not UTF-8 are held in the wide string in a form that can be turned back into
    // the same bytes, which the comparisons after the round trip depend on.
    track.fileName = NameBytesToWide("/music/\xb3\xc2\xde\xc8\xd1\xb8/01 \xc4\xaa\xce\xc4\xce\xb5 100%.wav");
    track.package = u"";
    track.lyric = NameBytesToWide("/l/caf\xe9.lrc");
    track.albumPicture = u"/a/100%.jpg";  // no byte units: written once, as before
    Json::Value out;
    track.ToJson(out);
    const std::string text = JsonToCompactText(out);
    EXPECT_TRUE(IsValidUtf8(text)) << text;
    // A companion key with the exact bytes is written only for a path that needs one; a percent
    // sign in an ordinary name is no reason for it.
    EXPECT_FALSE(out.isMember("album_pic_bytes"));
    EXPECT_FALSE(out.isMember("package_bytes"));
    EXPECT_EQ(out["filename"].asString(), "/music/陈奕迅/01 莫文蔚 100%.wav");
    // The lone byte E9 has no readable form here, so the shown name carries U+FFFD, the
    // replacement character. Only the exact form can bring the byte back.
    EXPECT_EQ(out["lyric"].asString(), "/l/caf\xef\xbf\xbd.lrc");

    LocalTrack back;
    back.FromJson(ParseText(text));
    EXPECT_EQ(back.fileName, track.fileName);
    EXPECT_EQ(back.lyric, track.lyric);
    EXPECT_EQ(back.albumPicture, u"/a/100%.jpg");
    EXPECT_TRUE(back.SameItem(track));

    // The exact form wins over the shown one whatever the order; a damaged one is passed over.
    LocalTrack reversed;
    reversed.FromJson(ParseText(R"({"filename_bytes":"/m/%D6%D0.wav","filename":"/m/中.wav"})"));
    EXPECT_EQ(reversed.fileName, NameBytesToWide("/m/\xd6\xd0.wav"));
    // In turn: an escape with a non-hex digit, an escape for the plain ASCII letter A, an escape
    // cut short, and a number instead of a string. Each makes the whole exact form unusable, so
    // the shown name is read, with no mix of the two.
    for (const char* damaged : {R"({"filename":"/m/中.wav","filename_bytes":"/m/%D6%Z0.wav"})",
                                R"({"filename":"/m/中.wav","filename_bytes":"/m/%41.wav"})",
                                R"({"filename":"/m/中.wav","filename_bytes":"/m/%D"})",
                                R"({"filename":"/m/中.wav","filename_bytes":7})"}) {
        LocalTrack kept;
        kept.FromJson(ParseText(damaged));
        EXPECT_EQ(kept.fileName, u"/m/中.wav") << damaged;
    }
}
