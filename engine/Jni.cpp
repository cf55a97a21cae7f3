/*
 * Keeps one process-wide Java VM pointer and gives native code what it needs to reach Java: an
 * environment for the calling thread, looked-up static methods, and strings converted both ways.
 * getJavaVM and getEnv first run a pending finish callback, so a VM that is still starting is
 * completed on first use. getStaticMethodInfo builds on getEnv, while the string converters take
 * their environment from the caller and go code point by code point between UTF-8 and UTF-16.
 */
#include "engine/Jni.h"

#include <vector>

#include "engine/JniCall.h"
#include "engine/Log.h"

namespace engine {
namespace {

JavaVM* storedVm = nullptr;
// Non-null only from setJavaVMPending until the first use of the VM after it.
void (*pendingFinish)() = nullptr;

void finishPendingStart() {
    if (!pendingFinish) return;
    // The pointer is cleared before the call, so finish runs once, and a getEnv made from inside
    // it returns early here instead of recursing.
    void (*finish)() = pendingFinish;
    pendingFinish = nullptr;
    finish();
}

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;
constexpr char16_t kFirstLowSurrogate = 0xDC00;

bool isContinuationByte(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Decodes one code point starting at `text[i]` and advances `i`. An ill-formed sequence
// (overlong, surrogate, beyond U+10FFFF, truncated) yields U+FFFD and consumes one byte, so
// the rest of the text is still read.
char32_t decodeUtf8(const std::string& text, size_t& i, bool& malformed) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    // Sequence length, the payload bits of the lead byte and the smallest code point that needs
    // this length (anything below is an overlong form).
    size_t length = 0;
    char32_t codePoint = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
        smallest = 0x10000;
    }
    // A length of 0 means a stray continuation byte or a lead of 0xF8 and above. The size test
    // comes before the loop, so no byte past the end is read.
    bool wellFormed = length > 0 && i + length <= text.size();
    for (size_t k = 1; wellFormed && k < length; ++k) {
        if (!isContinuationByte(byte(i + k))) {
            wellFormed = false;
        } else {
            // Each continuation byte adds six bits: E3 81 82 gives 0x3, then 0xC1, then 0x3042.
            codePoint = (codePoint << 6) | (byte(i + k) & 0x3F);
        }
    }
    // These checks refuse C0 80 (0, below 0x80), ED A0 80 (the surrogate 0xD800) and F4 90 80 80
    // (0x110000).
    wellFormed = wellFormed && codePoint >= smallest && codePoint <= kLastCodePoint &&
                 (codePoint < kFirstSurrogate || codePoint > kLastSurrogate);
    if (!wellFormed) {
        malformed = true;
        // A text that ends in a cut-off E3 81 therefore yields two U+FFFD, as 81 is next read as a
        // lead byte.
        ++i;
        return kReplacementCharacter;
    }
    i += length;
    return codePoint;
}

void appendUtf16(std::vector<jchar>& out, char32_t codePoint) {
    if (codePoint < 0x10000) {
        out.push_back(static_cast<jchar>(codePoint));
        return;
    }
    // The 20-bit offset is split in halves: U+1F600 gives 0xF600, so the units are 0xD800 + 0x3D =
    // 0xD83D and 0xDC00 + 0x200 = 0xDE00.
    const char32_t offset = codePoint - 0x10000;
    out.push_back(static_cast<jchar>(kFirstSurrogate + (offset >> 10)));
    out.push_back(static_cast<jchar>(kFirstLowSurrogate + (offset & 0x3FF)));
}

// Does not check its input; jstringToString replaces lone surrogates before calling, so the bytes
// written are well-formed. U+3042 becomes E3 81 82.
void appendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

bool isHighSurrogate(jchar unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(jchar unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) {
    storedVm = vm;
}

void JniHelper::setJavaVMPending(void (*finish)()) {
    pendingFinish = finish;
}

JavaVM* JniHelper::getJavaVM() {
    finishPendingStart();
    return storedVm;
}

JNIEnv* JniHelper::getEnv() {
    finishPendingStart();
    if (!storedVm) return nullptr;
    JNIEnv* env = nullptr;
    const jint status = storedVm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (status == JNI_OK) return env;
    // Only a detached thread is worth attaching; another status, such as an unsupported version,
    // is final.
    if (status != JNI_EDETACHED) {
        log("JniHelper: GetEnv failed with %d", static_cast<int>(status));
        return nullptr;
    }
    // The thread stays attached after this, so its later calls leave through the JNI_OK branch
    // above.
    if (storedVm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        log("JniHelper: cannot attach this thread to the Java VM");
        return nullptr;
    }
    return env;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className,
                                    const char* methodName, const char* signature) {
    // Reset first, so a failed lookup leaves null pointers and not the result of an earlier one.
    info = JniMethodInfo{};
    if (!className || !methodName || !signature) {
        log("JniHelper: static method lookup without a class, name or signature");
        return false;
    }
    JNIEnv* env = getEnv();
    if (!env) {
        log("JniHelper: no Java environment to look up %s.%s", className, methodName);
        return false;
    }
    jclass classID = env->FindClass(className);
    if (!classID) {
        clearPendingException(env);
        log("JniHelper: class %s not found", className);
        return false;
    }
    jmethodID methodID = env->GetStaticMethodID(classID, methodName, signature);
    if (!methodID) {
        clearPendingException(env);
        // info is not filled on this path, so the caller has nothing to delete and the reference
        // must go here.
        env->DeleteLocalRef(classID);
        log("JniHelper: static method %s%s not found in %s", methodName, signature, className);
        return false;
    }
    // The class reference now belongs to the caller, and finishStaticCall is what deletes it. Both
    // it and env are valid only on this thread.
    info.env = env;
    info.classID = classID;
    info.methodID = methodID;
    return true;
}

// Goes through UTF-16 because JNI's NewStringUTF expects modified UTF-8, which encodes NUL and
// code points above U+FFFF differently.
jstring JniHelper::newStringUTF8(JNIEnv* env, const std::string& text) {
    if (!env) {
        log("JniHelper: no Java environment to make a string");
        return nullptr;
    }
    std::vector<jchar> units;
    // The byte count is an upper bound on the units: a four-byte sequence makes two units and a
    // bad byte makes one, so the vector does not grow again.
    units.reserve(text.size());
    bool malformed = false;
    for (size_t i = 0; i < text.size();) appendUtf16(units, decodeUtf8(text, i, malformed));
    if (malformed) log("JniHelper: text is not valid UTF-8; bad bytes became U+FFFD");
    // An empty vector may have a null data pointer, so an empty text passes the address of this
    // unit with length 0.
    const jchar none = 0;
    jstring result =
        env->NewString(units.empty() ? &none : units.data(), static_cast<jsize>(units.size()));
    if (!result) {
        clearPendingException(env);
        log("JniHelper: the Java VM could not make a string of %zu characters", units.size());
    }
    return result;
}

std::string JniHelper::jstringToString(JNIEnv* env, jstring text) {
    if (!env || !text) return std::string();
    const jsize length = env->GetStringLength(text);
    std::vector<jchar> units(static_cast<size_t>(length));
    // The region is copied into our own buffer, so there is nothing to release afterwards.
    if (length > 0) env->GetStringRegion(text, 0, length, units.data());
    std::string result;
    result.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const jchar unit = units[i];
        if (isHighSurrogate(unit) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            const char32_t high = unit - 0xD800u;
            const char32_t low = units[i + 1] - 0xDC00u;
            // Reverses appendUtf16: D83D DE00 gives 0x3D and 0x200, which join to 0xF600 and then
            // 0x1F600.
            appendUtf8(result, 0x10000 + ((high << 10) | low));
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            // A surrogate without its partner has no UTF-8 form, so such a string does not survive
            // a round trip unchanged.
            appendUtf8(result, kReplacementCharacter);
        } else {
            appendUtf8(result, unit);
        }
    }
    return result;
}

}  // namespace engine

// Called by a Java VM that loads this code as a library: the VM is kept for every later call.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    engine::JniHelper::setJavaVM(vm);
    // Tells the VM which JNI version this library needs, the same one getEnv asks for.
    return JNI_VERSION_1_6;
}
