// The application's option table and the engine's reading of it must agree:
// every option the profiles can carry is taken, as a switch or with a value
// as the table says, and every value of the table's lists is readable in the
// form the application writes it.
#include "app/CArgOption.h"
#include "engine/CommandLine.h"
#include "engine/OptionCatalog.h"
#include "engine/SettingsBuilder.h"

#include <gtest/gtest.h>

#include <cctype>

using namespace mvx::engine;

TEST(AppOptionTable, EveryRowIsTakenAsTheTableSays)
{
    ASSERT_EQ(static_cast<int>(OptionCatalog::ProfileOptionNames().size()), ARGOPT_COUNT);
    for (int i = 0; i < ARGOPT_COUNT; ++i) {
        const _ArgOption& row = arg_opt[i];
        const OptionSpec* spec = OptionCatalog::Find(row.name);
        ASSERT_NE(spec, nullptr) << row.name;
        EXPECT_EQ(spec->isSwitch, (row.flags & ARGOPT_SWITCH) != 0) << row.name;
        EXPECT_EQ(OptionCatalog::ProfileOptionNames()[i], row.name) << "order at row " << i;
    }
}

TEST(AppOptionTable, EveryListedValueIsReadable)
{
    for (int i = 0; i < ARGOPT_COUNT; ++i) {
        const _ArgOption& row = arg_opt[i];
        if (!row.values || (row.flags & (ARGOPT_SWITCH | ARGOPT_NOT_WRITTEN)))
            continue;
        for (const char* const* v = row.values; *v; ++v) {
            std::string value = *v;
            if (!(row.flags & ARGOPT_CASE_SENSITIVE))
                for (char& c : value)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            CommandLine line;
            std::string error;
            ASSERT_TRUE(line.Parse({std::string("-") + row.name, value, "-i", "a.avi", "b.avi"}, error)) << error;
            Settings s;
            EXPECT_TRUE(SettingsBuilder::Build(line, s, error)) << row.name << " " << value << ": " << error;
        }
    }
}
