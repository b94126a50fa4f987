/*
 * Checks how pointers that share a target through one proxy count, convert, detach and delete. The
 * main test walks a table of cases: each runs under its own box probe, and the assertion boxes it
 * raised must equal the case's list of reports, in order. Deletion is observed through a counter
 * that the target raises in its destructor, so cases that end in a deletion use an inner block or
 * an explicit release before they look at the counter. A second test covers targets that are
 * themselves copied.
 */
#include "framework/SafePointer.h"
#include "framework/SafePointerTarget.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using qorv::SafePointer;
using test::AssertBoxText;

namespace safepointertest
{

// Counts its deletions, so that a double delete or a leak shows.
class Plain : public qorv::SafePointerTarget<Plain>
{
public:
    // Keeps a reference to the caller's counter, so the counter must outlive the object. The cases
    // declare it before their pointers, which are then destroyed first.
    explicit Plain(int& deaths) : m_deaths(deaths) {}
    ~Plain() override { ++m_deaths; }

private:
    int& m_deaths;
};

class Derived : public Plain
{
public:
    using Plain::Plain;
};

// Neither derives from Plain nor is its base, so a conversion between the two has to fail at run
// time.
class Unrelated : public qorv::SafePointerTarget<Unrelated>
{
};

// Reads the group's count from the target's proxy. A target that no pointer has bound has no proxy
// and counts as 0.
int count(const Plain& target)
{
    return target.getSafePointerProxy() ? target.getSafePointerProxy()->getReferenceCount() : 0;
}

struct Case
{
    const char* name;
    // The asserted expressions or messages in the order they should appear; an empty list means
    // that no box may be shown.
    std::vector<std::string> reports;
    std::function<void()> run;
};

} // namespace safepointertest

using namespace safepointertest;

TEST(SafePointer, Cases)
{
    const std::vector<Case> cases = {
        {"default pointer is empty and -> reports",
         {"m_safePointerProxy->targetPointer()"},
         []
         {
             SafePointer<Plain> empty;
             EXPECT_FALSE(empty.isValid());
             EXPECT_EQ(nullptr, empty.get());
             // Of the three calls on the empty pointer this is the one that reports, which is why
             // the case lists a single box.
             EXPECT_EQ(nullptr, empty.operator->());
         }},
        {"copies see a later setTarget",
         {},
         []
         {
             int deaths = 0;
             {
                 SafePointer<Plain> first;
                 // The copy is taken while there is no target yet, so it can only find the later
                 // one if empty pointers already share a group.
                 SafePointer<Plain> second(first);
                 Plain* target = new Plain(deaths);
                 first.setTarget(target);
                 EXPECT_EQ(target, second.get());
                 EXPECT_TRUE(second.isValid());
                 EXPECT_EQ(2, count(*target));
             }
             EXPECT_EQ(1, deaths);
         }},
        {"the last copy deletes once",
         {},
         []
         {
             int deaths = 0;
             // Held on the heap so that the original can go before its copy does.
             auto* first = new SafePointer<Plain>(new Plain(deaths));
             SafePointer<Plain> second;
             second = *first;
             delete first;
             EXPECT_EQ(0, deaths);
             EXPECT_TRUE(second.isValid());
             second = SafePointer<Plain>();
             EXPECT_EQ(1, deaths);
         }},
        {"a target deleted first leaves every copy null",
         {},
         []
         {
             int deaths = 0;
             SafePointer<Plain> first(new Plain(deaths));
             SafePointer<Plain> second(first);
             // Fetched before the deletion, because the target can't be asked afterwards. The two
             // pointers keep the proxy alive, so its count of 2 can still be read.
             qorv::SafePointerProxy* proxy = first->getSafePointerProxy();
             delete first.get();
             EXPECT_EQ(1, deaths);
             EXPECT_FALSE(first.isValid());
             EXPECT_FALSE(second.isValid());
             EXPECT_EQ(2, proxy->getReferenceCount());
         }},
        {"setTarget(null) detaches without deleting",
         {},
         []
         {
             int deaths = 0;
             // Lives on the stack, so a pointer that deleted it would corrupt the run; the
             // pointers have to be detached from it first.
             Plain kept(deaths);
             SafePointer<Plain> pointer(&kept);
             SafePointer<Plain> copy(pointer);
             pointer.setTarget(nullptr);
             EXPECT_EQ(nullptr, kept.getSafePointerProxy());
             EXPECT_FALSE(copy.isValid());
             // Both pointers leave their old group here while the object still lives, so a raised
             // counter could only come from a deletion by a pointer.
             copy = SafePointer<Plain>();
             pointer = copy;
             EXPECT_EQ(0, deaths);
         }},
        {"binding an object of another group reports and leaves the group empty",
         {"m_pointer->getSafePointerProxy() == 0"},
         []
         {
             int deaths = 0;
             {
                 Plain* target = new Plain(deaths);
                 SafePointer<Plain> owner(target);
                 SafePointer<Plain> other;
                 // The target already carries the proxy of the first pointer. Taking it into a
                 // second group would give it two owners and two deletions, so the bind is refused
                 // and the count stays 1.
                 other.setTarget(target);
                 EXPECT_FALSE(other.isValid());
                 EXPECT_EQ(target, owner.get());
                 EXPECT_EQ(1, count(*target));
             }
             EXPECT_EQ(1, deaths);
         }},
        {"self-assignment keeps the count and the target",
         {},
         []
         {
             int deaths = 0;
             Plain* target = new Plain(deaths);
             SafePointer<Plain> pointer(target);
             SafePointer<Plain> copy(pointer);
             SafePointer<Plain>& alias = pointer;
             pointer = alias;
             // The two references are pointer and copy: a missing release would show 3, a missing
             // acquire 1.
             EXPECT_EQ(2, count(*target));
             EXPECT_EQ(target, pointer.get());
             EXPECT_EQ(0, deaths);
         }},
        {"conversions share the group; an empty source reports nothing",
         {},
         []
         {
             int deaths = 0;
             {
                 Derived* target = new Derived(deaths);
                 SafePointer<Derived> derived(target);
                 SafePointer<Plain> up(derived);
                 // Converting back down works because the target really is a Derived. With
                 // derived, up and down in one group the count is 3.
                 SafePointer<Derived> down(up);
                 EXPECT_EQ(target, down.get());
                 EXPECT_EQ(3, count(*target));
                 SafePointer<Plain> empty;
                 // There is no target to cast, so even unrelated types convert quietly to an empty
                 // pointer.
                 SafePointer<Unrelated> converted(empty);
                 EXPECT_FALSE(converted.isValid());
             }
             EXPECT_EQ(1, deaths);
         }},
        {"a conversion to an unrelated type reports both type names",
         {"Cannot cast from type 'qorv::SafePointerTargetInterface*' to 'safepointertest::Unrelated*' the "
          "types are not related!"},
         []
         {
             int deaths = 0;
             {
                 SafePointer<Plain> plain(new Plain(deaths));
                 SafePointer<Unrelated> unrelated(plain);
             }
             EXPECT_EQ(1, deaths);
         }},
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh probe for each case keeps one case's boxes out of the next one's list.
        test::BoxProbe probe;
        c.run();
        std::vector<std::string> shown;
        for (const test::ShownBox& box : probe.Boxes())
            shown.push_back(box.text);
        std::vector<std::string> expected;
        for (const std::string& report : c.reports)
            expected.push_back(AssertBoxText(report));
        EXPECT_EQ(expected, shown);
    }
}

// A copy of a target is a separate object that no pointer holds. If it took over the proxy, two
// objects would claim one group; both copy construction and copy assignment must avoid that.
TEST(SafePointer, CopiedTargetStartsWithoutAGroup)
{
    SafePointer<Unrelated> pointer(new Unrelated);
    Unrelated copy(*pointer.get());
    EXPECT_EQ(nullptr, copy.getSafePointerProxy());
    copy = *pointer.get();
    EXPECT_EQ(nullptr, copy.getSafePointerProxy());
}
