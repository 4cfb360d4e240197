// Numbers in stored descriptions do not follow the process's locale: under a locale with a
// decimal comma the writer still writes 30.25 and the reader still reads it.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/components/component_errors.h"
#include "platform/components/property_values.h"
#include "platform/components/stored_description.h"
#include "tests/platform/components/test_controls.h"

namespace swivex::test {
namespace {

// A German locale compiled for this test into a scratch folder, since a build machine
// often has none installed; empty when localedef is missing.
std::string CommaLocaleFolder() {
    const auto dir = std::filesystem::temp_directory_path() / ("swivex-locale-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string command = "localedef -i de_DE -f ISO-8859-1 " + (dir / "de_DE").string() + " >/dev/null 2>&1";
    [[maybe_unused]] const int status = std::system(command.c_str()); // warnings give status 1
    return std::filesystem::exists(dir / "de_DE" / "LC_NUMERIC") ? dir.string() : std::string();
}

class CommaLocale : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestClasses();
        folder_ = CommaLocaleFolder();
        if (folder_.empty()) GTEST_SKIP() << "localedef could not build de_DE";
        ::setenv("LOCPATH", folder_.c_str(), 1);
        if (!std::setlocale(LC_NUMERIC, "de_DE")) GTEST_SKIP() << "de_DE not usable";
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.2f", 30.25);
        ASSERT_STREQ(probe, "30,25"); // the locale really has a decimal comma
    }
    void TearDown() override {
        std::setlocale(LC_NUMERIC, "C");
        ::unsetenv("LOCPATH");
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }
    std::string folder_;
};

TEST_F(CommaLocale, NumbersAreWrittenAndReadWithADecimalPoint) {
    EXPECT_EQ(FromFloat(30.25L).text, "30.25");
    EXPECT_EQ(FromFloat(-725.5L).text, "-725.5");
    EXPECT_EQ(FromFloat(30.0L).text, "30.0");
    EXPECT_EQ(ToFloat(StoredValue::Number("30.25")), 30.25L);
    EXPECT_EQ(ToFloat(StoredValue::Number("1.5e+3")), 1500.0L);
    EXPECT_THROW(ToFloat(StoredValue::Number("30,25")), EReadError);

    TestPanel form(nullptr);
    auto* box = new TestBox(&form);
    box->SetName("Box");
    box->SetParent(&form);
    box->SetAngle(0.1L);
    const std::string text = WriteComponent(form);
    ASSERT_NE(text.find("Angle = 0.100000000000000000001"), std::string::npos) << text;
    TestPanel read(nullptr);
    ReadRootComponent(text, read);
    EXPECT_EQ(dynamic_cast<TestBox*>(read.FindComponent("Box"))->Angle(), 0.1L); // bit for bit
}

} // namespace
} // namespace swivex::test
