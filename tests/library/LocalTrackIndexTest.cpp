/*
 * Checks that a LocalList's lookups by file and by equality give the position of the first match.
 * The random test changes a list step by step and compares each lookup with a plain walk from the
 * front, which serves as the reference. The second test builds a list whose positions are known in
 * advance and checks fixed answers. Lookups and walks both use the unlocked calls, so the test
 * holds the list's lock around them.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "library/lists/LocalList.h"

namespace {

// The duplicate rules as they were before the list had an index: a walk from the front.
int WalkForFile(const LocalList& list, const std::u16string& name, const std::u16string& package) {
    for (int i = 0; i < list.Size(); ++i) {
        const LocalTrack& entry = list.GetAtUnlocked(i);
        // An empty package matches an entry from any package, so the first entry with that name
        // wins.
        if (entry.fileName == name && (package.empty() || entry.package == package)) return i;
    }
    return -1;
}

// Equality is left to SameItem, so this walk follows whatever that compares.
int WalkForEqual(const LocalList& list, const LocalTrack& wanted) {
    for (int i = 0; i < list.Size(); ++i) {
        if (list.GetAtUnlocked(i).SameItem(wanted)) return i;
    }
    return -1;
}

// Small pools give only 5 * 3 * 3 = 45 different entries, so duplicates and shared names come up
// often.
const std::u16string kNames[] = {u"/a.flac", u"/b.flac", u"/c.mp3", u"inner/01.wav", u"/音乐/d.ape"};
const std::u16string kPackages[] = {u"", u"/x.zip", u"/y.rar"};
const int kBegins[] = {-1, 0, 60000};

LocalTrack RandomEntry(std::mt19937& random) {
    LocalTrack entry;
    entry.fileName = kNames[random() % std::size(kNames)];
    entry.package = kPackages[random() % std::size(kPackages)];
    entry.beginMs = kBegins[random() % std::size(kBegins)];
    return entry;
}

}  // namespace

// Every change a list can go through, in a long random run, and after each one the index answers
// what walking the list answers.
TEST(LocalTrackIndex, AnswersAsAWalkThroughEveryInsertEraseRenameAndMove) {
    // The fixed seed lets a failing step be reached again with the same build.
    std::mt19937 random(20261215);
    LocalList list;
    for (int step = 0; step < 4000; ++step) {
        const unsigned op = random() % 100;
        const int size = list.Size();
        // A branch whose size condition fails falls to a later one: on an empty list, op 60 to 85
        // all end in UpdateEntry.
        if (op < 40) {
            list.Add(RandomEntry(random), random() % 2 == 0);
        } else if (op < 50) {
            list.Insert(static_cast<int>(random() % (size + 1)), RandomEntry(random));
        } else if (op < 60) {
            list.Remove(RandomEntry(random));
        } else if (op < 68 && size > 0) {
            // The guard ends with its branch, before the check below takes the lock again.
            ByteLockGuard guard(list.Lock());
            list.ReplaceAtUnlocked(static_cast<int>(random() % size), RandomEntry(random));  // a renamed file
        } else if (op < 78 && size > 1) {
            ByteLockGuard guard(list.Lock());
            list.MoveUnlocked(static_cast<int>(random() % size), static_cast<int>(random() % size));
        } else if (op < 84 && size > 0) {
            list.Select(static_cast<int>(random() % size));
            list.AddToSelection(static_cast<int>(random() % size));
            list.EraseSelected();
        } else if (op < 86) {
            list.UpdateEntry(RandomEntry(random));
        } else if (op == 99) {
            list.Clear();
        } else if (size > 0) {
            ByteLockGuard guard(list.Lock());
            list.EraseAt(static_cast<int>(random() % size));
        }

        ByteLockGuard guard(list.Lock());
        for (const std::u16string& name : kNames) {
            for (const std::u16string& package : kPackages) {
                ASSERT_EQ(list.FindFileUnlocked(name, package), WalkForFile(list, name, package))
                    << "step " << step << " op " << op;
                for (int begin : kBegins) {
                    LocalTrack wanted;
                    wanted.fileName = name;
                    wanted.package = package;
                    wanted.beginMs = begin;
                    ASSERT_EQ(list.IndexOfUnlocked(wanted), WalkForEqual(list, wanted)) << "step " << step;
                }
            }
        }
    }
}

TEST(LocalTrackIndex, ManyEntriesOfOneFileAndTheSameMemberInManyArchives) {
    LocalList list;
    for (int i = 0; i < 99; ++i) {
        LocalTrack track;
        track.fileName = u"/album.flac";
        track.beginMs = i * 1000;
        // These tracks differ only in beginMs, yet each must get its own position.
        ASSERT_EQ(list.Add(track, true), i);
    }
    for (int i = 0; i < 50; ++i) {
        LocalTrack track;
        track.fileName = u"CD1/01.flac";
        // The package names stay distinct past 26: i = 1 gives "/bz.zip" and i = 27 gives
        // "/bzz.zip".
        track.package = u"/" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                        std::u16string(i / 26 + 1, u'z') + u".zip";
        ASSERT_EQ(list.Add(track, true), 99 + i);
    }
    ByteLockGuard guard(list.Lock());
    EXPECT_EQ(list.FindFileUnlocked(u"/album.flac", u""), 0);
    EXPECT_EQ(list.FindFileUnlocked(u"CD1/01.flac", u""), 99) << "without a package any package matches";
    // Position 99 + 1, though entry 99 has the same name.
    EXPECT_EQ(list.FindFileUnlocked(u"CD1/01.flac", u"/bz.zip"), 100);
    EXPECT_EQ(list.FindFileUnlocked(u"CD1/01.flac", u"/none.zip"), -1);
    EXPECT_EQ(list.FindFileUnlocked(u"cd1/01.flac", u""), -1) << "names compare exactly";
    LocalTrack track;
    track.fileName = u"/album.flac";
    track.beginMs = 42000;
    // 42000 / 1000 is 42, so the start must count and not just the name.
    EXPECT_EQ(list.IndexOfUnlocked(track), 42);
}
