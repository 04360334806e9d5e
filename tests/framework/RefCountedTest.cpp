/*
 * Checks how long reference counted objects live, how SmartPtr holds them, and how type records
 * are built. A new object starts with a count of 1 and a SmartPtr adds one, so an object with a
 * single pointer reads 2. Tracked adds to an int owned by the test when it dies, and
 * FaultCollector gathers faults that are reported instead of thrown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qapf/Fault.h"
#include "qapf/RefCounted.h"
#include "qapf/SmartPtr.h"
#include "qapf/TypeRecord.h"

namespace {

struct Tracked : virtual qapf::RefCounted {
  explicit Tracked(int* deaths) : deaths_(deaths) {}
  ~Tracked() override { ++*deaths_; }
  int* deaths_;
};

// Collects reported faults for the duration of a test.
struct FaultCollector {
  FaultCollector() {
    // The handler captures this, so the collector must not be copied or moved while it is
    // installed.
    old =
        qapf::set_fault_handler([this](const std::exception& e) { messages.push_back(e.what()); });
  }
  // Puts the former handler back, so that no later fault reaches a dead collector.
  ~FaultCollector() { qapf::set_fault_handler(old); }
  std::vector<std::string> messages;
  qapf::FaultHandler old;
};

TEST(RefCounted, LastSmartPointerDeletesAndCopiesKeepAlive) {
  int deaths = 0;
  {
    qapf::SmartPtr<Tracked> a(new Tracked(&deaths));
    EXPECT_EQ(a->get_ref_count(), 2);
    qapf::SmartPtr<Tracked> b = a;
    EXPECT_EQ(a->get_ref_count(), 3);
    b.reset();
    b.reset();  // already null: nothing happens
    EXPECT_EQ(deaths, 0);
    // The count goes from 2 to 4 and back to 2, so the object must survive.
    a->grab();
    a->grab();
    a->drop();
    a->drop();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(a->get_ref_count(), 2);
  }
  EXPECT_EQ(deaths, 1);
}

TEST(RefCounted, SelfAssignmentKeepsObject) {
  int deaths = 0;
  qapf::SmartPtr<Tracked> a(new Tracked(&deaths));
  // Dropping the old pointer before grabbing the new one would delete the object here, as a is its
  // only holder.
  a = a.get();
  a = a;
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(a->get_ref_count(), 2);
}

TEST(RefCounted, DropWithoutHolderRaises) {
  int deaths = 0;
  FaultCollector faults;
  auto* t = new Tracked(&deaths);
  try {
    // Takes the count from 1 to 0 and raises; the object is not deleted, so t can still be used
    // below.
    t->drop();
    FAIL() << "drop of an unheld object must raise";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Object is dropped too often!");
  }
  EXPECT_EQ(t->get_ref_count(), 0);
  t->grab();  // back to 1 so it can die cleanly
  delete t;
  EXPECT_TRUE(faults.messages.empty());
}

TEST(RefCounted, DeletingAHeldObjectIsReportedNotFatal) {
  int deaths = 0;
  FaultCollector faults;
  auto* t = new Tracked(&deaths);
  t->grab();
  // The fault has to go to the handler, since an exception leaving a destructor would by default
  // end the process.
  delete t;  // count 2: reported, the process goes on
  EXPECT_EQ(deaths, 1);
  ASSERT_EQ(faults.messages.size(), 1u);
  EXPECT_EQ(faults.messages[0], "A ref counted object was freed with a ref count above 0!");
}

TEST(RefCounted, ComparisonLooksAtThePointer) {
  int deaths = 0;
  qapf::SmartPtr<Tracked> a(new Tracked(&deaths));
  qapf::SmartPtr<Tracked> b = a;
  qapf::SmartPtr<Tracked> n;
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(n == nullptr);
  EXPECT_FALSE(n);
  EXPECT_TRUE(a != n);
}

struct RootA {
  QAPF_ROOT_TYPE_RECORD(RootA)
  virtual ~RootA() = default;
};
struct MidA : RootA {
  QAPF_TYPE_RECORD(MidA, RootA)
};
struct LeafA : MidA {
  QAPF_TYPE_RECORD(LeafA, MidA)
};

TEST(TypeRecord, FirstCallBuildsChainAndTakesConsecutiveIds) {
  // Must be read before the first get_type call, which hands out the ids. If it is 5, RootA, MidA
  // and LeafA take the next three and LeafA ends up with 8.
  const int before = qapf::details::last_type_id();
  LeafA leaf;
  const qapf::tTypeRecord& r = leaf.get_type();
  EXPECT_EQ(qapf::details::last_type_id(), before + 3);
  EXPECT_EQ(r.id, before + 3);
  ASSERT_NE(r.parent, nullptr);
  ASSERT_NE(r.parent->parent, nullptr);
  EXPECT_EQ(r.parent->parent->parent, nullptr);
  EXPECT_EQ(*r.type, typeid(LeafA));
  EXPECT_EQ(*r.parent->type, typeid(MidA));
  EXPECT_NE(r.parent->id, r.parent->parent->id);
  // Second call: same record, no new id.
  EXPECT_EQ(&leaf.get_type(), &r);
  EXPECT_EQ(qapf::details::last_type_id(), before + 3);
  // Through the base, the dynamic type answers.
  const RootA& base = leaf;
  EXPECT_EQ(&base.get_type(), &r);
}

}  // namespace
