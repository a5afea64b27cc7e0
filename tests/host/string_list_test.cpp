/*
 * Checks the StringList container through a fixture that owns one list and frees it after each
 * test, reading items back as std::string through string_list_at and text_of. The tests pin down
 * growth in blocks of 32 slots with unused slots kept null, insertion that shifts later items up,
 * refusal of out-of-range indexes with errno 22 and no change to the list, an empty string stored
 * as an item without a buffer, and freeing that tolerates null slots and a repeated call.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "config/string_list.h"

namespace {

struct ListFixture : ::testing::Test {
    StringList list;
    ~ListFixture() override { string_list_free(&list); }
    std::string at(int i) { return text_of(string_list_at(&list, i)); }
};

TEST_F(ListFixture, SlotsGrowInStepsOf32) {
    // Each pair is the appends done so far and the capacity expected then: 33 items need a second
    // block, giving 64, and 65 need a third, giving 96.
    struct { int appends; int capacity; } steps[] = {{1, 32}, {31, 32}, {32, 32}, {33, 64}, {64, 64}, {65, 96}};
    int done = 0;
    for (const auto& step : steps) {
        for (; done < step.appends; ++done)
            ASSERT_TRUE(string_list_insert(&list, list.count, std::to_string(done).c_str()));
        EXPECT_EQ(list.count, step.appends);
        EXPECT_EQ(list.capacity, step.capacity) << "after " << step.appends << " appends";
        for (int i = list.count; i < list.capacity; ++i) EXPECT_EQ(list.items[i], nullptr);
    }
    EXPECT_EQ(at(0), "0");
    EXPECT_EQ(at(64), "64");
}

TEST_F(ListFixture, InsertInTheMiddleMovesLaterItemsUp) {
    string_list_insert(&list, 0, "a");
    string_list_insert(&list, 1, "c");
    string_list_insert(&list, 1, "b");
    ASSERT_EQ(list.count, 3);
    EXPECT_EQ(at(0), "a");
    EXPECT_EQ(at(1), "b");
    EXPECT_EQ(at(2), "c");
}

TEST_F(ListFixture, BadIndexesLeaveTheListAsItWas) {
    string_list_insert(&list, 0, "a");
    errno = 0;
    // Index -1, and index 2 on a one-item list, are refused; index 1 equals count and would be an
    // append.
    EXPECT_EQ(string_list_insert_slot(&list, -1), nullptr);
    EXPECT_EQ(errno, 22);
    errno = 0;
    EXPECT_EQ(string_list_insert_slot(&list, 2), nullptr);
    EXPECT_EQ(errno, 22);
    EXPECT_EQ(list.count, 1);
    errno = 0;
    EXPECT_EQ(string_list_at(&list, 1), nullptr);
    EXPECT_EQ(errno, 22);
    errno = 0;
    EXPECT_EQ(string_list_at(&list, -1), nullptr);
    EXPECT_EQ(errno, 22);
}

TEST_F(ListFixture, EmptyTextIsStoredWithoutBuffer) {
    string_list_insert(&list, 0, "");
    ASSERT_NE(list.items[0], nullptr);
    EXPECT_EQ(list.items[0]->buffer, nullptr);
    EXPECT_EQ(at(0), "");
}

TEST_F(ListFixture, FreeSkipsNullSlotsAndReleasesEverything) {
    string_list_insert(&list, 0, "A");
    *string_list_insert_slot(&list, 1) = nullptr;
    string_list_insert(&list, 2, "B");
    string_list_free(&list);  // the sanitizer reports anything left or freed twice
    EXPECT_EQ(list.count, 0);
    // A second free of the emptied list must do no harm, since the fixture's destructor frees it
    // once more.
    string_list_free(&list);
}

TEST_F(ListFixture, DropLastTakesBackOnlyTheLastItem) {
    string_list_insert(&list, 0, "A");
    string_list_insert(&list, 1, "B");
    string_list_drop_last(&list);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(at(0), "A");
    EXPECT_EQ(list.items[1], nullptr);
}

}  // namespace
