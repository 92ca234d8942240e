// Outside data is read only from regular files of a bounded size, as JSON of a bounded depth,
// and quoted in messages by a bounded excerpt: none of it can hang, exhaust the stack or abort.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/DataFile.h"

namespace {

namespace fs = std::filesystem;

// Checks how outside data is read and refused: readDataFile on real files, parseJson on text in
// memory, and jsonExcerpt on values already parsed. This fixture gives each file test a folder of
// its own, while the Json tests touch no files. Refusals come back as results holding an error
// text, so the tests look for both the reason and the name of the source in it.
class DataFile : public ::testing::Test {
  protected:
    DataFile() {
        // The process id and the test's name keep runs at the same time out of each other's
        // folder.
        dir = fs::temp_directory_path() /
              ("slime-datafile-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier run that ended before its destructor may have left a folder of the same name.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~DataFile() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(DataFile, OnlyRegularFilesOfABoundedSizeAreRead) {
    // Each stream is a temporary, closed at the end of its statement, so the content is on file
    // before anything reads it.
    std::ofstream(dir / "ok.json") << "{}";
    std::ofstream(dir / "big.json") << std::string(2000, ' ');
    ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0600), 0);
    fs::create_directories(dir / "folder.json");
    struct Case {
        const char* name;
        const char* mentions;  // empty: read fine
        bool missing;
    };
    const Case cases[] = {
        {"ok.json", "", false},
        {"big.json", "more than the 1000 a data file may have", false},
        {"pipe.json", "is not a regular file", false},  // with no writer: must not wait
        {"folder.json", "is a folder, not a file", false},
        {"nowhere.json", "cannot be read", true},
        {"/dev/zero", "is not a regular file", false},  // endless: must not read on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool missing = false;
        const fs::path file = c.name[0] == '/' ? fs::path(c.name) : dir / c.name;
        // The last argument tells a file that is not there from one that is there but refused;
        // only nowhere.json sets it.
        auto text = eng::readDataFile(file, 1000, &missing);
        EXPECT_EQ(missing, c.missing);
        if (*c.mentions == 0) {
            ASSERT_TRUE(text) << text.error();
            EXPECT_EQ(text.value(), "{}");
        } else {
            ASSERT_FALSE(text);
            EXPECT_NE(text.error().find(c.mentions), std::string::npos) << text.error();
            EXPECT_NE(text.error().find(file.string()), std::string::npos) << text.error();
        }
    }
}

TEST(Json, HostileTextIsRefusedWithItsReasonNotACrash) {
    // The brackets all close, so this is well-formed JSON and only its depth can be the reason to
    // refuse it.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    struct Case {
        std::string text;
        const char* mentions;
    };
    // 1e400 is beyond the largest double, about 1.8e308. The last row is just one level over the
    // limit of 64, which the check after the loop shows to be allowed.
    const Case cases[] = {
        {deep, "nested deeper than 64 levels"},
        {R"({"a": [1e400]})", "number overflow"},
        {R"({"a": -1e400})", "number overflow"},
        {"{\"a\": ", "syntax error"},
        {std::string(65, '[') + std::string(65, ']'), "nested deeper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mentions);
        auto j = eng::parseJson(c.text, "scenes/x.json");
        ASSERT_FALSE(j);
        EXPECT_TRUE(j.error().starts_with("scenes/x.json: not valid JSON: ")) << j.error();
        EXPECT_NE(j.error().find(c.mentions), std::string::npos) << j.error();
    }
    EXPECT_TRUE(eng::parseJson(std::string(64, '[') + std::string(64, ']'), "x"));
    // The object takes the first level, so the 64th bracket on the second line opens level 65.
    // That is why the error points at column 64 there.
    auto place = eng::parseJson("{\"a\":\n" + std::string(70, '['), "x");
    ASSERT_FALSE(place);
    EXPECT_NE(place.error().find("at line 2, column 64"), std::string::npos) << place.error();
}

TEST(Json, BracketsInsideStringsAreNotNesting) {
    const std::string many(1000, '[');
    // Each text is shallow, but its string holds 1000 brackets. The second has an escaped quote
    // before them, which must not end the string, and then a string of one escaped backslash,
    // whose closing quote must count. The third puts an escaped backslash right before an escaped
    // quote.
    const std::string texts[] = {
        R"({"a": ")" + many + R"("})",
        R"({"a": "\")" + many + R"(", "b": "\\"})",
        R"(["\\\")" + many + R"("])",
    };
    for (const std::string& text : texts) {
        auto j = eng::parseJson(text, "x");
        ASSERT_TRUE(j) << j.error();
    }
}

TEST(Json, ALongListOfObjectsIsReadInOnePass) {
    // A depth check that looked at the whole list again after each object in it took hours
    // over a few megabytes, long before the size limit of a data file.
    std::string text = "[";
    // The depth never passes two, so a count that failed to go down at each closing brace would
    // soon refuse this list.
    for (int i = 0; i < 200000; ++i) text += i ? ",{\"f\":1}" : "{\"f\":1}";
    text += "]";
    auto j = eng::parseJson(text, "x");
    ASSERT_TRUE(j) << j.error();
    EXPECT_EQ(j.value().size(), 200000u);
}

TEST(Json, AnExcerptStaysShortWhateverTheValue) {
    nlohmann::json big = nlohmann::json::array();
    for (int i = 0; i < 50000; ++i) big.push_back(i);
    // A long list, a long string, a long list inside an object, and bytes that are not valid
    // UTF-8, on which the library's dump throws by default.
    const nlohmann::json cases[] = {big, nlohmann::json(std::string(100000, 'x')),
                                    nlohmann::json{{"key", big}}, nlohmann::json("\xff\xfe")};
    for (const auto& j : cases) EXPECT_LE(eng::jsonExcerpt(j).size(), 40u);
    // A value that fits is given whole.
    EXPECT_EQ(eng::jsonExcerpt(nlohmann::json{1, 2}), "[1,2]");
}

}  // namespace
