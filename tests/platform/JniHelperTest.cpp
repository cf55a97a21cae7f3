/*
 * Runs JniHelper against a real Java VM: finding the environment of a thread, looking up static
 * methods, and converting strings both ways. The lookups are checked by calling the method found,
 * or by the log line and the absence of a pending exception. The string tests build the expected
 * Java string straight from UTF-16 with NewString, so the helper's own conversion is not used to
 * judge itself. Local references are released by hand, as native code that does not return to Java
 * keeps them.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/Jni.h"
#include "engine/Log.h"
#include "ports/jvm/JavaHost.h"
#include "support/JvmSanitizerOptions.h"
#include "support/TestJvm.h"

namespace {

using engine::JniHelper;
using engine::JniMethodInfo;

// Sets the stored VM aside for one scope, as in a process that has none.
class WithoutVm {
  public:
    // The VM is saved before it is cleared, and the destructor puts it back even when a failed
    // ASSERT leaves the test early.
    WithoutVm() : saved_(JniHelper::getJavaVM()) { JniHelper::setJavaVM(nullptr); }
    ~WithoutVm() { JniHelper::setJavaVM(saved_); }

  private:
    JavaVM* saved_;
};

class JniHelperTest : public HostTest {};

TEST_F(JniHelperTest, EnvironmentBelongsToTheStoredVm) {
    JNIEnv* env = JniHelper::getEnv();
    ASSERT_NE(env, nullptr);
    JavaVM* vm = nullptr;
    ASSERT_EQ(env->GetJavaVM(&vm), JNI_OK);
    EXPECT_EQ(vm, JniHelper::getJavaVM());
}

TEST_F(JniHelperTest, AttachesAThreadThatIsNotAttached) {
    JNIEnv* mainEnv = JniHelper::getEnv();
    JNIEnv* otherEnv = nullptr;
    bool attachedBefore = true;
    bool usable = false;
    // A JNIEnv belongs to one thread. The first GetEnv shows that this thread had none, so the one
    // getEnv() returns must come from attaching it.
    std::thread other([&] {
        JNIEnv* probe = nullptr;
        attachedBefore = JniHelper::getJavaVM()->GetEnv(reinterpret_cast<void**>(&probe),
                                                        JNI_VERSION_1_6) == JNI_OK;
        otherEnv = JniHelper::getEnv();
        if (otherEnv) {
            // A real call, since a pointer that is merely not null would not show that the
            // environment works on this thread.
            jclass found = otherEnv->FindClass("java/lang/String");
            usable = found != nullptr;
            otherEnv->DeleteLocalRef(found);
        }
        // A thread attached to the VM has to detach before it ends.
        JniHelper::getJavaVM()->DetachCurrentThread();
    });
    // The results are checked after the join, when the other thread can no longer write them.
    other.join();
    EXPECT_FALSE(attachedBefore);
    ASSERT_NE(otherEnv, nullptr);
    EXPECT_NE(otherEnv, mainEnv);
    EXPECT_TRUE(usable);
}

TEST_F(JniHelperTest, LookupFillsAllThreeAndTheMethodCanBeCalled) {
    desktop::JavaHost::setRank(7);
    JniMethodInfo info;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, "jp/kirune/Twinestep/RankingActivity",
                                               "getRank", "(I)I"));
    EXPECT_EQ(info.env, JniHelper::getEnv());
    ASSERT_NE(info.classID, nullptr);
    ASSERT_NE(info.methodID, nullptr);
    // The argument 3 and the rank 7 differ, so the result can only be the value set in the host,
    // not the argument handed back.
    EXPECT_EQ(info.env->CallStaticIntMethod(info.classID, info.methodID, 3), 7);
    // The class comes back as a local reference that the caller has to release.
    info.env->DeleteLocalRef(info.classID);
}

struct FailedLookup {
    const char* className;
    const char* methodName;
    const char* signature;
    const char* logged;
};

// Four ways to fail: an unknown class, an unknown method, a known method with the wrong signature,
// and no method name at all.
TEST_F(JniHelperTest, FailedLookupsYieldFalseAndLeaveNoException) {
    const FailedLookup cases[] = {
        {"jp/kirune/Twinestep/NoSuchHost", "getRank", "(I)I",
         "class jp/kirune/Twinestep/NoSuchHost"},
        {"jp/kirune/Twinestep/RankingActivity", "noSuchMethod", "()V", "noSuchMethod()V"},
        {"jp/kirune/Twinestep/RankingActivity", "getRank", "()I", "getRank()I"},
        {"jp/kirune/Twinestep/RankingActivity", nullptr, "()V", "without a class, name"},
    };
    JNIEnv* env = JniHelper::getEnv();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        engine::LogCapture capture(true);
        JniMethodInfo info;
        EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, c.className, c.methodName, c.signature));
        EXPECT_EQ(info.env, nullptr);
        EXPECT_EQ(info.classID, nullptr);
        EXPECT_EQ(info.methodID, nullptr);
        EXPECT_TRUE(capture.contains(c.logged));
        // A failed JNI lookup raises a Java exception. Left pending, it would make most further
        // JNI calls invalid, so the helper has to clear it.
        EXPECT_FALSE(env->ExceptionCheck());
    }
}

TEST_F(JniHelperTest, WithoutVmEverythingFails) {
    // Goes out of scope before the fixture's TearDown, which therefore has the VM again.
    WithoutVm noVm;
    engine::LogCapture capture(true);
    EXPECT_EQ(JniHelper::getEnv(), nullptr);
    JniMethodInfo info;
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, "jp/kirune/Twinestep/RankingActivity",
                                                "getRank", "(I)I"));
    EXPECT_TRUE(capture.contains("no Java environment"));
    EXPECT_EQ(JniHelper::newStringUTF8(nullptr, "text"), nullptr);
    EXPECT_EQ(JniHelper::jstringToString(nullptr, nullptr), "");
}

// Each case gives the text twice, in UTF-8 and in UTF-16 as the compiler encodes it, so that
// each direction of the conversion is checked against an independent truth.
struct TextCase {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

class JniStringTest : public HostTest {
  protected:
    jstring javaString(const std::u16string& units) {
        // Gives NewString a valid pointer for the empty text too, where the length is 0.
        const jchar none = 0;
        return env()->NewString(
            units.empty() ? &none : reinterpret_cast<const jchar*>(units.data()),
            static_cast<jsize>(units.size()));
    }
    // Compares by String.equals inside the VM; == on two jstrings would compare references, not
    // text.
    bool javaEquals(jstring a, jstring b) {
        jclass stringClass = env()->FindClass("java/lang/String");
        jmethodID equals = env()->GetMethodID(stringClass, "equals", "(Ljava/lang/Object;)Z");
        const bool same = env()->CallBooleanMethod(a, equals, b) != JNI_FALSE;
        env()->DeleteLocalRef(stringClass);
        return same;
    }
    JNIEnv* env() { return JniHelper::getEnv(); }
};

TEST_F(JniStringTest, WellFormedTextCrossesBothWaysUnchanged) {
    // The text with a NUL needs its length of 3 spelled out, or the string would end after the
    // first letter.
    const TextCase cases[] = {
        {"empty", "", u""},
        {"ascii", "Twinestep 120", u"Twinestep 120"},
        {"japanese", "第3ステージを5回クリア！\n#Twinestep",
         u"第3ステージを5回クリア！\n#Twinestep"},
        {"outside the BMP", "🎉𠮷", u"🎉𠮷"},
        {"mixed", "失敗 😀 ok", u"失敗 😀 ok"},
        {"embedded NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"largest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture capture(true);
        jstring made = JniHelper::newStringUTF8(env(), c.utf8);
        jstring truth = javaString(c.utf16);
        ASSERT_NE(made, nullptr);
        // Java counts UTF-16 units: the two characters outside the BMP take a surrogate pair each,
        // so that length is 4.
        EXPECT_EQ(env()->GetStringLength(made), static_cast<jsize>(c.utf16.size()));
        EXPECT_TRUE(javaEquals(made, truth));
        EXPECT_EQ(JniHelper::jstringToString(env(), truth), c.utf8);
        EXPECT_FALSE(capture.contains("not valid UTF-8"));
        // Released on each turn, so the references do not pile up over the cases.
        env()->DeleteLocalRef(made);
        env()->DeleteLocalRef(truth);
    }
}

TEST_F(JniStringTest, IllFormedUtf8BecomesReplacementCharactersWithALogLine) {
    // Each bad byte gives one U+FFFD: the two bytes left of a truncated character give two, the
    // four bytes beyond U+10FFFF give four. "a\xFF" and "b" are separate literals because b is a
    // hex digit and would be read as part of the escape.
    const TextCase cases[] = {
        {"stray byte",
         "a\xFF"
         "b",
         u"a\uFFFDb"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"truncated at the end", "ok\xE3\x81", u"ok\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"continuation without lead", "\x80z", u"\uFFFDz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture capture(true);
        jstring made = JniHelper::newStringUTF8(env(), c.utf8);
        jstring truth = javaString(c.utf16);
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(javaEquals(made, truth)) << JniHelper::jstringToString(env(), made)
                                             << " length " << env()->GetStringLength(made);
        // One line per text, however many bytes were replaced.
        EXPECT_EQ(capture.count("not valid UTF-8"), 1);
        env()->DeleteLocalRef(made);
        env()->DeleteLocalRef(truth);
    }
}

TEST_F(JniStringTest, LoneSurrogatesFromJavaBecomeReplacementCharacters) {
    const TextCase cases[] = {
        {"lone high",
         "a\xEF\xBF\xBD"
         "b",
         std::u16string({u'a', 0xD800, u'b'})},
        {"lone low", "\xEF\xBF\xBD", std::u16string({0xDC00})},
        {"high at the end", "x\xEF\xBF\xBD", std::u16string({u'x', 0xDBFF})},
        {"swapped pair", "\xEF\xBF\xBD\xEF\xBF\xBD", std::u16string({0xDC00, 0xD800})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        jstring truth = javaString(c.utf16);
        EXPECT_EQ(JniHelper::jstringToString(env(), truth), c.utf8);
        env()->DeleteLocalRef(truth);
    }
}

}  // namespace
