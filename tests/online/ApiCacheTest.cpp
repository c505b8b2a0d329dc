/*
 * Tests ApiGetCached, which saves a successful answer to a file and serves later calls for the
 * same URL from it. The canned service counts requests, and that count is how the tests tell an
 * answer from the file from a fetched one. Without a save path the files go to the private
 * temporary folder, where their names carry a running number; with one, the answer goes to that
 * path. Deleting or damaging the file leads to a new request.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/text/TextConvert.h"
#include "online/service/ApiAccess.h"
#include "platform/Folders.h"
#include "tests/online/ServiceFixture.h"

namespace {

class ApiCache : public ServiceTest {
protected:
    // The answer files in the private temporary folder.
    std::vector<std::string> TemporaryFiles() const {
        std::vector<std::string> names;
        const std::string folder = platform::PrivateTempFolder();
        for (const auto& e : std::filesystem::directory_iterator(folder))
            names.push_back(e.path().filename());
        // A directory is listed in no particular order. This sorts as text, so number 10 comes
        // before 9; tests that need the saving order compare Number instead.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Skips the 11 characters of the fixed prefix; stoul then stops at the dash, so a name
    // continuing with "12-" gives 12.
    static unsigned long Number(const std::string& name) { return std::stoul(name.substr(11)); }
};

TEST_F(ApiCache, AsksTheSameUrlOnceUntilTheFilesAreDeleted) {
    const std::string url = Url("/0.4/playlist/get_element/pl7.json");
    Json::Value first, second, third;
    EXPECT_EQ(ApiGetCached(url, first), 0);
    EXPECT_EQ(ApiGetCached(url, second), 0);
    EXPECT_EQ(CountRequests("/0.4/playlist/get_element/pl7.json"), 1);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second["id"].asString(), "pl7");

    const auto files = TemporaryFiles();
    ASSERT_EQ(files.size(), 1u);
    // Removing the files is enough to forget the answers: the next call makes the second request.
    DeleteApiCacheFiles();
    EXPECT_TRUE(TemporaryFiles().empty());
    EXPECT_EQ(ApiGetCached(url, third), 0);
    EXPECT_EQ(third, first);
    EXPECT_EQ(CountRequests("/0.4/playlist/get_element/pl7.json"), 2);
}

TEST_F(ApiCache, RemembersOnlySuccessfulAnswers) {
    const char* answers[] = {
        R"({"json": {"err_code": -2}})",
        R"({"json": {"name": "no code"}})",
        R"({"body": "no json"})",
        R"({"status": 500, "type": "text/html", "body": "<html></html>"})",
    };
    int n = 0;
    for (const char* a : answers) {
        SCOPED_TRACE(a);
        // A path of its own for each case keeps the request counts apart.
        const std::string path = "/0.4/refused" + std::to_string(n++) + ".json";
        service_.SetAnswer(path, a);
        Json::Value answer;
        const int code = ApiGetCached(Url(path), answer);
        EXPECT_NE(code, 0);
        // The same code again, together with two requests, shows that the failure was fetched anew
        // and not replayed from a file.
        EXPECT_EQ(ApiGetCached(Url(path), answer), code);
        EXPECT_EQ(CountRequests(path), 2);
    }
    EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(ApiCache, KeepsTheRawAnswerInAPrivateFileNumberedInSavingOrder) {
    // The odd spacing matters: JSON that was parsed and written again would lose it, so the
    // comparison at the end proves that the received bytes were saved.
    const std::string body = R"({"err_code":0,"result":["甲", 1]}   )";
    Json::Value canned;
    canned["body"] = body;
    service_.SetAnswer("/0.4/track/get_top_hits.json", Json::FastWriter().write(canned));
    Json::Value answer;
    ASSERT_EQ(ApiGetCached(Url("/0.4/track/get_top_hits.json"), answer), 0);
    ASSERT_EQ(ApiGetCached(Url("/0.4/album/get_top_hits.json"), answer), 0);

    const auto files = TemporaryFiles();
    ASSERT_EQ(files.size(), 2u);
    const std::regex form("kelvaro_api[0-9]+-[A-Za-z0-9]{6}\\.tmp");
    for (const auto& name : files) {
        EXPECT_TRUE(std::regex_match(name, form)) << name;
        struct stat st {};
        ASSERT_EQ(::stat((platform::PrivateTempFolder() + name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    }
    // The track list was asked for first, so it must own the lower number, and the two numbers
    // must be neighbours.
    const unsigned long a = Number(files[0]), b = Number(files[1]);
    const std::string& track = a < b ? files[0] : files[1];
    EXPECT_EQ(std::max(a, b), std::min(a, b) + 1);
    EXPECT_EQ(ReadWholeFile(platform::PrivateTempFolder() + track), body);
}

TEST_F(ApiCache, SavesToTheGivenPathAndForgetsAFileThatWentBad) {
    const std::string save = dir_.File("pl9");
    const std::string url = Url("/0.4/playlist/get_element/pl9.json");
    Json::Value answer;
    ASSERT_EQ(ApiGetCached(url, answer, Utf8ToWide(save)), 0);
    EXPECT_TRUE(TemporaryFiles().empty());
    Json::Value saved;
    ASSERT_TRUE(Json::Reader().parse(ReadWholeFile(save), saved));
    EXPECT_EQ(saved, answer);

    // The file at the given path now serves as the cache, so the request count stays at 1.
    ASSERT_EQ(ApiGetCached(url, answer, Utf8ToWide(save)), 0);
    EXPECT_EQ(CountRequests("/0.4/playlist/get_element/pl9.json"), 1);

    // A damaged file is dropped and the answer fetched again (and saved again).
    dir_.Write("pl9", "{\"tracks\": [");
    ASSERT_EQ(ApiGetCached(url, answer, Utf8ToWide(save)), 0);
    EXPECT_EQ(CountRequests("/0.4/playlist/get_element/pl9.json"), 2);
    EXPECT_EQ(answer["id"].asString(), "pl9");
    ASSERT_EQ(ApiGetCached(url, answer, Utf8ToWide(save)), 0);
    EXPECT_EQ(CountRequests("/0.4/playlist/get_element/pl9.json"), 2);
}

TEST_F(ApiCache, AnAnswerThatCannotBeSavedIsGivenButNotRemembered) {
    const std::string url = Url("/0.4/playlist/get_element/pl3.json");
    // The folder does not exist, so saving fails. The caller still gets code 0 and the answer, but
    // the second call has no file to read and asks the service again.
    const std::u16string nowhere = Utf8ToWide(dir_.File("missing-folder/pl3"));
    Json::Value answer;
    EXPECT_EQ(ApiGetCached(url, answer, nowhere), 0);
    EXPECT_EQ(answer["id"].asString(), "pl3");
    EXPECT_EQ(ApiGetCached(url, answer, nowhere), 0);
    EXPECT_EQ(CountRequests("/0.4/playlist/get_element/pl3.json"), 2);
}

TEST_F(ApiCache, WorkersSavingAtOnceGetDistinctNumbers) {
    constexpr int kWorkers = 8;
    std::vector<std::thread> workers;
    for (int i = 0; i < kWorkers; ++i) {
        // Each worker asks for a different URL, so all eight answers are saved. The index is
        // captured by value because the loop goes on changing it while the threads run.
        workers.emplace_back([this, i] {
            Json::Value answer;
            EXPECT_EQ(ApiGetCached(Url("/0.4/artist/get_info/ar" + std::to_string(i) + ".json"), answer), 0);
        });
    }
    for (auto& w : workers) w.join();
    std::set<unsigned long> numbers;
    for (const auto& name : TemporaryFiles()) numbers.insert(Number(name));
    EXPECT_EQ(numbers.size(), static_cast<std::size_t>(kWorkers));
    // Eight distinct numbers with a spread of 7, such as 4 to 11, leave no gap, so no number was
    // used twice or skipped.
    EXPECT_EQ(*numbers.rbegin() - *numbers.begin(), static_cast<unsigned long>(kWorkers - 1));
}

}  // namespace
