// The well-known kinds of JSON parsing cases, sent the way the Java side sends them: what must
// be accepted, what must be refused, and what a parser may do either way. Each case is the
// value of a parameter in an otherwise good call ("calling_method_params":{"v":CASE}), so an
// accepted case dispatches the call and a refused one makes the whole message refused; a few
// cases are whole messages. Every case goes through the native entry that takes UTF-8
// (deliverFromJava) and, when its text can be a Java string at all, through the JNI entry too.
// Either the call is dispatched (nothing on standard error) or exactly the error line is
// written (nothing dispatched); nothing else, and no crash.
#include <gtest/gtest.h>
#include <jni.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "engine/bridge/bridge.h"
#include "engine/bridge/json.h"
#include "engine/core/utf8.h"
#include "promo/NDKHelper.h"
#include "promo/NDKHelperJni.h"
#include "tests/support/test_support.h"

using namespace qm;

namespace {

// What checkOutcome demands of a case. Either still allows no third result: the case must end in
// one of the two ways, and it is just left open which.
enum class Expect { Dispatch, ErrorLine, Either };

struct Case {
    // Identifies the case in failure messages and decides nothing; the expected result comes from
    // the expect field alone.
    const char* name;
    // A std::string and not a char pointer, since some cases hold NUL bytes.
    std::string json;  // the parameter value, or the whole message when `whole`
    Expect expect;
    bool whole = false;
};

// Short forms that keep the rows readable. They go with the first letter of the case names, but
// the column counts where the two differ, as for the escaped NUL in a key.
const Expect Y = Expect::Dispatch, N = Expect::ErrorLine, I = Expect::Either;

// clang-format off
const std::vector<Case>& cases() {
    // Built on the first call and shared by the tests that walk it. Two rules of C++ literals
    // matter when rows are added. A raw NUL needs the std::string form with a length, such as 3
    // for a NUL between two brackets, because a bare literal converts only up to its first NUL. A
    // hex escape takes in every hex digit after it, so the literal must be split where a letter
    // such as a follows.
    static const std::vector<Case> table = {
        // ---- accepted
        {"y_array_arraysWithSpaces", "[[]   ]", Y},
        {"y_array_empty", "[]", Y},
        {"y_array_empty-string", "[\"\"]", Y},
        {"y_array_false", "[false]", Y},
        {"y_array_heterogeneous", "[null, 1, \"1\", {}]", Y},
        {"y_array_null", "[null]", Y},
        {"y_array_with_1_and_newline", "[1\n]", Y},
        {"y_array_with_leading_space", " [1]", Y},
        {"y_array_with_several_null", "[1,null,null,null,2]", Y},
        {"y_array_with_trailing_space", "[2] ", Y},
        {"y_number", "[123e65]", Y},
        {"y_number_0e+1", "[0e+1]", Y},
        {"y_number_0e1", "[0e1]", Y},
        {"y_number_after_space", "[ 4]", Y},
        {"y_number_double_close_to_zero", "[-0.000000000000000000000000000000000000000000000000000000000000000000000000000001]", Y},
        {"y_number_int_with_exp", "[20e1]", Y},
        {"y_number_minus_zero", "[-0]", Y},
        {"y_number_negative_int", "[-123]", Y},
        {"y_number_negative_one", "[-1]", Y},
        {"y_number_real_capital_e", "[1E22]", Y},
        {"y_number_real_capital_e_neg_exp", "[1E-2]", Y},
        {"y_number_real_capital_e_pos_exp", "[1E+2]", Y},
        {"y_number_real_exponent", "[123e45]", Y},
        {"y_number_real_fraction_exponent", "[123.456e78]", Y},
        {"y_number_real_neg_exp", "[1e-2]", Y},
        {"y_number_real_pos_exponent", "[1e+2]", Y},
        {"y_number_simple_int", "[123]", Y},
        {"y_number_simple_real", "[123.456789]", Y},
        {"y_object", "{\"asd\":\"sdf\", \"dfg\":\"fgh\"}", Y},
        {"y_object_basic", "{\"asd\":\"sdf\"}", Y},
        {"y_object_duplicated_key", "{\"a\":\"b\",\"a\":\"c\"}", Y},
        {"y_object_duplicated_key_and_value", "{\"a\":\"b\",\"a\":\"b\"}", Y},
        {"y_object_empty", "{}", Y},
        {"y_object_empty_key", "{\"\":0}", Y},
        {"y_object_extreme_numbers", "{ \"min\": -1.0e+28, \"max\": 1.0e+28 }", Y},
        {"y_object_long_strings", "{\"x\":[{\"id\": \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"}], \"id\": \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"}", Y},
        {"y_object_simple", "{\"a\":[]}", Y},
        {"y_object_string_unicode", "{\"title\":\"\\u041f\\u043e\\u043b\\u0442\\u043e\\u0440\\u0430\" }", Y},
        {"y_object_with_newlines", "{\n\"a\": \"b\"\n}", Y},
        {"y_string_1_2_3_bytes_UTF-8_sequences", "[\"\\u0060\\u012a\\u12AB\"]", Y},
        {"y_string_accepted_surrogate_pair", "[\"\\uD801\\udc37\"]", Y},
        {"y_string_accepted_surrogate_pairs", "[\"\\ud83d\\ude39\\ud83d\\udc8d\"]", Y},
        {"y_string_allowed_escapes", "[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"]", Y},
        {"y_string_backslash_and_u_escaped_zero", "[\"\\\\u0000\"]", Y},
        {"y_string_comments", "[\"a/*b*/c/*d//e\"]", Y},
        {"y_string_escaped_control_character", "[\"\\u0012\"]", Y},
        {"y_string_escaped_noncharacter", "[\"\\uFFFF\"]", Y},
        {"y_string_last_surrogates_1_and_2", "[\"\\uDBFF\\uDFFF\"]", Y},
        {"y_string_nonCharacterInUTF-8_U+10FFFF", "[\"\xF4\x8F\xBF\xBF\"]", Y},
        {"y_string_null_escape", "[\"\\u0000\"]", Y},
        {"y_string_pi", "[\"\xCF\x80\"]", Y},
        {"y_string_reservedCharacterInUTF-8_U+1BFFF", "[\"\xF0\x9B\xBF\xBF\"]", Y},
        {"y_string_u+2028_line_sep", "[\"\xE2\x80\xA8\"]", Y},
        {"y_string_unescaped_char_delete", "[\"\x7F\"]", Y},
        {"y_string_unicode_U+FFFE_nonchar", "[\"\\uFFFE\"]", Y},
        {"y_string_utf8", "[\"\xE2\x82\xAC\xF0\x9D\x84\x9E\"]", Y},
        {"y_structure_lonely_false", "false", Y},
        {"y_structure_lonely_int", "42", Y},
        {"y_structure_lonely_negative_real", "-0.1", Y},
        {"y_structure_lonely_null", "null", Y},
        {"y_structure_lonely_string", "\"asd\"", Y},
        {"y_structure_string_empty", "\"\"", Y},
        {"y_structure_true_in_array", "[true]", Y},
        {"y_structure_whitespace_array", " [] ", Y},
        {"y_structure_whitespace_everywhere", " \t\r\n[ \t\r\n1 \t\r\n] \t\r\n", Y},
        // Accepted JSON, but the parser takes no NUL in a key and refuses the whole message.
        {"y_object_escaped_null_in_key", "{\"foo\\u0000bar\": 42}", I},
        {"y_whole_call_with_trailing_newline", "{\"calling_method_name\":\"probe\"}\n", Y, true},
        {"y_whole_call_with_duplicated_name", "{\"calling_method_name\":\"x\",\"calling_method_name\":\"probe\"}", Y, true},

        // ---- refused
        {"n_array_1_true_without_comma", "[1 true]", N},
        {"n_array_a_invalid_utf8", "[a\xE5]", N},
        {"n_array_colon_instead_of_comma", "[\"\": 1]", N},
        {"n_array_comma_after_close", "[\"\"],", N},
        {"n_array_comma_and_number", "[,1]", N},
        {"n_array_double_comma", "[1,,2]", N},
        {"n_array_double_extra_comma", "[\"x\",,]", N},
        {"n_array_extra_close", "[\"x\"]]", N},
        {"n_array_extra_comma", "[\"\",]", N},
        {"n_array_incomplete", "[\"x\"", N},
        {"n_array_incomplete_invalid_value", "[x", N},
        {"n_array_inner_array_no_comma", "[3[4]]", N},
        {"n_array_invalid_utf8", "[\xFF]", N},
        {"n_array_items_separated_by_semicolon", "[1:2]", N},
        {"n_array_just_comma", "[,]", N},
        {"n_array_just_minus", "[-]", N},
        {"n_array_missing_value", "[   , \"\"]", N},
        {"n_array_newlines_unclosed", "[\"a\",\n4\n,1,", N},
        {"n_array_number_and_comma", "[1,]", N},
        {"n_array_star_inside", "[*]", N},
        {"n_array_unclosed", "[\"\"", N},
        {"n_array_unclosed_with_object_inside", "[{}", N},
        {"n_incomplete_false", "[fals]", N},
        {"n_incomplete_null", "[nul]", N},
        {"n_incomplete_true", "[tru]", N},
        {"n_number_++", "[++1234]", N},
        {"n_number_+1", "[+1]", N},
        {"n_number_+Inf", "[+Inf]", N},
        {"n_number_-01", "[-01]", N},
        {"n_number_-1.0.", "[-1.0.]", N},
        {"n_number_-2.", "[-2.]", N},
        {"n_number_-NaN", "[-NaN]", N},
        {"n_number_.-1", "[.-1]", N},
        {"n_number_.2e-3", "[.2e-3]", N},
        {"n_number_0.1.2", "[0.1.2]", N},
        {"n_number_0.3e+", "[0.3e+]", N},
        {"n_number_0.e1", "[0.e1]", N},
        {"n_number_0_capital_E+", "[0E+]", N},
        {"n_number_0e", "[0e]", N},
        {"n_number_1.0e-", "[1.0e-]", N},
        {"n_number_1_000", "[1 000.0]", N},
        {"n_number_1eE2", "[1eE2]", N},
        {"n_number_2.e+3", "[2.e+3]", N},
        {"n_number_Inf", "[Inf]", N},
        {"n_number_NaN", "[NaN]", N},
        {"n_number_U+FF11_fullwidth_digit_one", "[\xEF\xBC\x91]", N},
        {"n_number_expression", "[1+2]", N},
        {"n_number_hex_1_digit", "[0x1]", N},
        {"n_number_infinity", "[Infinity]", N},
        {"n_number_invalid+-", "[0e+-1]", N},
        {"n_number_invalid-utf-8-in-exponent", "[1e1\xE5]", N},
        {"n_number_minus_infinity", "[-Infinity]", N},
        {"n_number_minus_space_1", "[- 1]", N},
        {"n_number_neg_int_starting_with_zero", "[-012]", N},
        {"n_number_neg_real_without_int_part", "[-.123]", N},
        {"n_number_real_garbage_after_e", "[1ea]", N},
        {"n_number_real_without_fractional_part", "[1.]", N},
        {"n_number_with_alpha", "[1.2a-3]", N},
        {"n_number_with_leading_zero", "[012]", N},
        {"n_object_bad_value", "[\"x\", truth]", N},
        {"n_object_bracket_key", "{[: \"x\"}", N},
        {"n_object_comma_instead_of_colon", "{\"x\", null}", N},
        {"n_object_double_colon", "{\"x\"::\"b\"}", N},
        {"n_object_garbage_at_end", "{\"a\":\"a\" 123}", N},
        {"n_object_key_with_single_quotes", "{key: 'value'}", N},
        {"n_object_missing_colon", "{\"a\" b}", N},
        {"n_object_missing_key", "{:\"b\"}", N},
        {"n_object_missing_semicolon", "{\"a\" \"b\"}", N},
        {"n_object_missing_value", "{\"a\":", N},
        {"n_object_no-colon", "{\"a\"", N},
        {"n_object_non_string_key", "{1:1}", N},
        {"n_object_repeated_null_null", "{null:null,null:null}", N},
        {"n_object_several_trailing_commas", "{\"id\":0,,,,,}", N},
        {"n_object_single_quote", "{'a':0}", N},
        {"n_object_trailing_comma", "{\"id\":0,}", N},
        {"n_object_trailing_comment", "{\"a\":\"b\"}/**/", N},
        {"n_object_two_commas_in_a_row", "{\"a\":\"b\",,\"c\":\"d\"}", N},
        {"n_object_unquoted_key", "{a: \"b\"}", N},
        {"n_object_unterminated-value", "{\"a\":\"a", N},
        {"n_object_with_single_string", "{ \"foo\" : \"bar\", \"a\" }", N},
        {"n_string_1_surrogate_then_escape", "[\"\\uD800\\\"]", N},
        {"n_string_1_surrogate_then_escape_u1x", "[\"\\uD800\\u1x\"]", N},
        {"n_string_accentuated_char_no_quotes", "[\xC3\xA9]", N},
        {"n_string_backslash_00", "[\"\\\x00\"]", N},
        {"n_string_escape_x", "[\"\\x00\"]", N},
        {"n_string_escaped_backslash_bad", "[\"\\\\\\\"]", N},
        {"n_string_escaped_ctrl_char_tab", "[\"\\\x09\"]", N},
        {"n_string_escaped_emoji", "[\"\\\xF0\x9F\x8C\x80\"]", N},
        {"n_string_incomplete_escape", "[\"\\\"]", N},
        {"n_string_incomplete_escaped_character", "[\"\\u00A\"]", N},
        {"n_string_invalid_backslash_esc", "[\"\\a\"]", N},
        {"n_string_invalid_unicode_escape", "[\"\\uqqqq\"]", N},
        {"n_string_invalid_utf8_after_escape", "[\"\\\xE5\"]", N},
        {"n_string_leading_uescaped_thinspace", "[\\u0020\"asd\"]", N},
        {"n_string_no_quotes_with_bad_escape", "[\\n]", N},
        {"n_string_single_doublequote", "\"", N},
        {"n_string_single_quote", "['single quote']", N},
        {"n_string_single_string_no_double_quotes", "abc", N},
        {"n_string_start_escape_unclosed", "[\"\\", N},
        {"n_string_unescaped_ctrl_char", "[\"a\x00" "a\"]", N},
        {"n_string_unescaped_newline", "[\"new\nline\"]", N},
        {"n_string_unescaped_tab", "[\"\x09\"]", N},
        {"n_string_unicode_CapitalU", "\"\\UA66D\"", N},
        {"n_string_with_trailing_garbage", "\"\"x", N},
        {"n_structure_U+2060_word_joined", "[\xE2\x81\xA0]", N},
        {"n_structure_UTF8_BOM_no_data", "\xEF\xBB\xBF", N},
        {"n_structure_angle_bracket_.", "<.>", N},
        {"n_structure_angle_bracket_null", "[<null>]", N},
        {"n_structure_array_trailing_garbage", "[1]x", N},
        {"n_structure_array_with_extra_array_close", "[1]]", N},
        {"n_structure_array_with_unclosed_string", "[\"asd]", N},
        {"n_structure_ascii-unicode-identifier", "a\xC3\xA5", N},
        {"n_structure_capitalized_True", "[True]", N},
        {"n_structure_close_unopened_array", "1]", N},
        {"n_structure_comma_instead_of_closing_brace", "{\"x\": true,", N},
        {"n_structure_double_array", "[][]", N},
        {"n_structure_end_array", "]", N},
        {"n_structure_incomplete_UTF8_BOM", "\xEF\xBB{}", N},
        {"n_structure_lone-invalid-utf-8", "\xE5", N},
        {"n_structure_lone-open-bracket", "[", N},
        {"n_structure_no_data", "", N},
        {"n_structure_null-byte-outside-string", std::string("[\0]", 3), N},
        {"n_structure_object_followed_by_closing_object", "{}}", N},
        {"n_structure_object_unclosed_no_value", "{\"\":", N},
        {"n_structure_object_with_comment", "{\"a\":/*comment*/\"b\"}", N},
        {"n_structure_object_with_trailing_garbage", "{\"a\": true} \"x\"", N},
        {"n_structure_open_array_apostrophe", "['", N},
        {"n_structure_open_array_comma", "[,", N},
        {"n_structure_open_array_open_object", "[{", N},
        {"n_structure_open_array_open_string", "[\"a", N},
        {"n_structure_open_object_close_array", "{]", N},
        {"n_structure_open_object_open_array", "{[", N},
        {"n_structure_single_star", "*", N},
        {"n_structure_trailing_#", "{\"a\":\"b\"}#{}", N},
        {"n_structure_unclosed_array_partial_null", "[ false, nul", N},
        {"n_structure_unicode-identifier", "\xC3\xA5", N},
        {"n_structure_whitespace_formfeed", "[\x0C]", N},
        {"n_whole_call_unclosed", "{\"calling_method_name\":\"probe\"", N, true},
        {"n_whole_two_calls", "{\"calling_method_name\":\"probe\"}{\"calling_method_name\":\"probe\"}", N, true},
        {"n_whole_call_in_single_quotes", "{'calling_method_name':'probe'}", N, true},

        // ---- either way
        {"i_number_double_huge_neg_exp", "[123.456e-789]", I},
        {"i_number_huge_exp", "[0.4e00669999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999969999999006]", I},
        {"i_number_neg_int_huge_exp", "[-1e+9999]", I},
        {"i_number_pos_double_huge_exp", "[1.5e+9999]", I},
        {"i_number_real_neg_overflow", "[-123123e100000]", I},
        {"i_number_real_pos_overflow", "[123123e100000]", I},
        {"i_number_real_underflow", "[123e-10000000]", I},
        {"i_number_too_big_neg_int", "[-123123123123123123123123123123]", I},
        {"i_number_too_big_pos_int", "[100000000000000000000]", I},
        {"i_number_very_big_negative_int", "[-237462374673276894279832749832423479823246327846]", I},
        {"i_object_key_lone_2nd_surrogate", "{\"\\uDFAA\":0}", I},
        {"i_string_1st_surrogate_but_2nd_missing", "[\"\\uDADA\"]", I},
        {"i_string_1st_valid_surrogate_2nd_invalid", "[\"\\uD888\\u1234\"]", I},
        {"i_string_UTF-16LE_with_BOM", std::string("\xFF\xFE[\0\"\0\xE9\0\"\0]\0", 12), I},
        {"i_string_UTF-8_invalid_sequence", "[\"\xE6\x97\xA5\xD1\x88\xFA\"]", I},
        {"i_string_UTF8_surrogate_U+D800", "[\"\xED\xA0\x80\"]", I},
        {"i_string_incomplete_surrogate_and_escape_valid", "[\"\\uD800\\n\"]", I},
        {"i_string_incomplete_surrogate_pair", "[\"\\uDd1ea\"]", I},
        {"i_string_invalid_lonely_surrogate", "[\"\\ud800\"]", I},
        {"i_string_invalid_surrogate", "[\"\\ud800abc\"]", I},
        {"i_string_invalid_utf-8", "[\"\xFF\"]", I},
        {"i_string_inverted_surrogates_U+1D11E", "[\"\\uDd1e\\uD834\"]", I},
        {"i_string_iso_latin_1", "[\"\xE9\"]", I},
        {"i_string_lone_second_surrogate", "[\"\\uDFAA\"]", I},
        {"i_string_lone_utf8_continuation_byte", "[\"\x81\"]", I},
        {"i_string_not_in_unicode_range", "[\"\xF4\xBF\xBF\xBF\"]", I},
        {"i_string_overlong_sequence_2_bytes", "[\"\xC0\xAF\"]", I},
        {"i_string_overlong_sequence_6_bytes_null", "[\"\xFC\x80\x80\x80\x80\x80\"]", I},
        {"i_string_truncated-utf-8", "[\"\xE0\xFF\"]", I},
        {"i_string_utf16BE_no_BOM", std::string("\0[\0\"\0\xE9\0\"\0]", 10), I},
        {"i_structure_500_nested_arrays", std::string(500, '[') + std::string(500, ']'), I},
        {"i_structure_UTF-8_BOM_empty_object", "\xEF\xBB\xBF{}", I},
        {"i_whole_call_after_a_BOM", "\xEF\xBB\xBF{\"calling_method_name\":\"probe\"}", I, true},
    };
    return table;
}
// clang-format on

std::string message(const Case& c) {
    // A parameter value is placed as raw text, not encoded, so a broken value breaks the message
    // around it. An empty case leaves a colon followed by a brace, and {}} leaves one closing
    // brace too many at the end; both make the whole message malformed.
    if (c.whole) return c.json;
    return "{\"calling_method_name\":\"probe\",\"calling_method_params\":{\"v\":" + c.json + "}}";
}

// UTF-8 to the UTF-16 of a Java string; false for text no Java string can hold.
bool toUtf16(const std::string& s, std::vector<jchar>& out) {
    // On failure out may already hold the units of the text before the bad byte, so a caller must
    // not use it then.
    out.clear();
    uint32_t cp = 0;
    for (size_t i = 0; i < s.size();) {
        // A length of 0 marks bytes that are not a UTF-8 sequence. Otherwise cp holds the code
        // point and the length leads to the next one. Returning on 0 also keeps the loop from
        // standing still.
        const size_t len = utf8SequenceAt(s, i, cp);
        if (len == 0) return false;
        if (cp >= 0x10000) {
            // UTF-16 writes code points from 0x10000 up as two units, with the upper ten bits of
            // the offset in the first and the lower ten in the second. U+1D11E has the offset
            // 0xD11E: shifted right by 10 that is 0x34, giving 0xD834, and the low bits 0x11E give
            // 0xDD1E.
            out.push_back(jchar(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(jchar(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(jchar(cp));
        }
        i += len;
    }
    return true;
}

// Declared ahead because the two overloads call each other: a dictionary holds values, and a value
// may be a dictionary.
bool allTextIsUtf8(const Dict& d);
// Walks arrays and dictionaries down to their texts. A value that is neither is checked through
// its string form, numbers and literals included. An empty array or dictionary passes.
bool allTextIsUtf8(const DictValue& v) {
    if (v.isDict()) return allTextIsUtf8(v.asDict());
    if (v.isArray()) {
        for (const auto& item : v.asArray())
            if (!allTextIsUtf8(item)) return false;
        return true;
    }
    return isUtf8(v.asString());
}
bool allTextIsUtf8(const Dict& d) {
    // Keys come out of the message as well, so a malformed key fails the check just like a
    // malformed value.
    for (const auto& [key, value] : d)
        if (!isUtf8(key) || !allTextIsUtf8(value)) return false;
    return true;
}

// Just enough of a JNI environment for the native entry: the string's length and its units.
struct JavaString {
    // UTF-16 units, so a character from U+10000 up takes two entries. The struct's address is
    // handed to the entry as a jstring and the two functions below cast it back, so the object has
    // to stay alive until the entry has returned.
    std::vector<jchar> units;
};
jsize javaLength(JNIEnv*, jstring s) {
    // Counts units, as JNI does, not characters or bytes: the four UTF-8 bytes of U+1D11E make a
    // length of 2.
    return jsize(reinterpret_cast<JavaString*>(s)->units.size());
}
void javaRegion(JNIEnv*, jstring s, jsize start, jsize len, jchar* buf) {
    // The length comes in units while memcpy wants bytes. Nothing checks the range here, where a
    // real JVM would raise an exception, so start and len must lie within the length reported by
    // javaLength.
    std::memcpy(buf, reinterpret_cast<JavaString*>(s)->units.data() + start,
                size_t(len) * sizeof(jchar));
}
// A JNI environment is a pointer to a table of functions; both are static so that the returned
// pointer stays valid after the call. If the entry comes to use a further JNI function, it has to
// be added to this table.
JNIEnv* javaEnv() {
    static JNINativeInterface_ table = [] {
        JNINativeInterface_ t;
        // Slots that are not set below stay null, so a call to a function this table lacks fails
        // at once instead of jumping to a random address.
        std::memset(&t, 0, sizeof t);
        t.GetStringLength = javaLength;
        t.GetStringRegion = javaRegion;
        return t;
    }();
    static JNIEnv env{&table};
    return &env;
}

// Registers a selector, probe, that records what reaches the game. run() delivers a message and
// gathers these records with the text from standard error, and checkOutcome() then judges the
// result.
class JsonCasesTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        bridge::clearSelectors();
        // Does nothing with what it is given, so a message sent out during a test adds nothing to
        // the captured output.
        bridge::setJavaSink([](const std::string&) {});
        // Hands incoming calls to HandleMessage, through which they reach the probe callback added
        // below.
        bridge::setIncomingHandler(HandleMessage);
        screen_ = Layer::create();
        stage()->addChild(screen_);
        AddSelector(
            "g", "probe",
            [this](Node*, const Dict& p) {
                // A count and not a flag, so that a message dispatched twice is told from one
                // dispatched once. The parameters are copied because they are read after the
                // callback has ended.
                ++calls_;
                last_ = p;
            },
            screen_.get());
    }
    void TearDown() override {
        // The callback holds a pointer to this fixture, so it must be gone before the fixture is.
        bridge::clearSelectors();
        bridge::setJavaSink(nullptr);
        EngineTest::TearDown();
    }

    struct Outcome {
        int calls = 0;
        // What was written to standard error from the delivery to the end of the frames; it has to
        // be empty for an accepted message.
        std::string stderrText;
        // Empty when nothing was dispatched, but also for a call without parameters, so calls has
        // to be looked at first.
        Dict params;
    };
    // Takes a callable that sends one message, so both entries are measured in the same way. The
    // order matters: records reset, capture on, delivery, frames, capture off. The records are
    // read last because the dispatch may come in a later frame than the delivery.
    template <class Deliver>
    Outcome run(Deliver deliver) {
        // Clears what the previous case left; otherwise a refused message would show the calls and
        // parameters of the one before it.
        calls_ = 0;
        last_ = Dict();
        testing::internal::CaptureStderr();
        deliver();
        // Run within the capture, so that output written while the message is handled is caught
        // too. They also let a waiting call finish here instead of being counted for the next
        // case.
        frames(3);
        Outcome o;
        // Ends the capture as well as reading it. The next run cannot start its own before that,
        // since GoogleTest allows one capture of standard error at a time.
        o.stderrText = testing::internal::GetCapturedStderr();
        o.calls = calls_;
        o.params = last_;
        return o;
    }

    NodePtr screen_;
    int calls_ = 0;
    Dict last_;
};

::testing::AssertionResult isErrorLine(const std::string& text) {
    // regex_match has to cover the whole text and the message part stops at a newline, so exactly
    // one line fits. A second error line, a missing final newline or an empty message fails. The
    // pattern is static so that it is compiled once and not for every case.
    static const std::regex line("error: on line [0-9]+: [^\n]+\n");
    if (std::regex_match(text, line)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "standard error was \"" << text << "\"";
}

void checkOutcome(const Case& c, int calls, const std::string& err, const Dict& params) {
    // One call and silence, or no call and one error line. Mixed results fit neither: one call
    // with an error line, two calls, or no call with nothing written fail the first check whatever
    // the case expects.
    const bool dispatched = calls == 1 && err.empty();
    const bool refused = calls == 0 && isErrorLine(err);
    EXPECT_TRUE(dispatched || refused) << calls << " calls, standard error \"" << err << "\"";
    if (c.expect == Expect::Dispatch) {
        // For the whole message with two method names, x and then probe, this also shows which one
        // counts: the fixture has a selector for probe alone, so a dispatch means that the last
        // name won.
        EXPECT_TRUE(dispatched);
    } else if (c.expect == Expect::ErrorLine) {
        EXPECT_TRUE(refused);
    }
    if (dispatched) {
        // Matters above all for the cases left open. A parser may accept a lone surrogate or a
        // stray 0xFF byte, but the text it then hands to the game must still be well-formed UTF-8.
        EXPECT_TRUE(allTextIsUtf8(params));
    }
}

}  // namespace

TEST_F(JsonCasesTest, EveryCaseDispatchesOrWritesTheErrorLine) {
    for (const Case& c : cases()) {
        // Puts the case name into failure messages, which would otherwise point to the same few
        // lines of checkOutcome for hundreds of cases.
        SCOPED_TRACE(c.name);
        const std::string text = message(c);
        // The bytes go in as they are, so malformed UTF-8 is covered here, while the JNI test
        // below has to skip it.
        const Outcome o = run([&] { bridge::deliverFromJava(text); });
        checkOutcome(c, o.calls, o.stderrText, o.params);
    }
}

// The same cases as the Java side would pass them, where a Java string can hold the text: the
// entry's own conversion from UTF-16 must give the same outcome.
TEST_F(JsonCasesTest, TheJniEntryGivesTheSameOutcome) {
    // Counts the cases really compared. Without it, a conversion that refused everything would
    // skip each case and let the test pass.
    int throughJni = 0;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const std::string text = message(c);
        // Lives until the end of this pass, beyond the frames that run() plays, so the pointer
        // given to the entry stays good throughout.
        JavaString js;
        if (!toUtf16(text, js.units)) continue;
        ++throughJni;
        // Delivered again here as the yardstick. For cases that may go either way this comparison
        // is the stricter one: whichever result the direct path gives, the JNI path must give too.
        const Outcome direct = run([&] { bridge::deliverFromJava(text); });
        const Outcome viaJni = run([&] {
            Java_net_tarnworks_Quillmoor_AndroidNDKHelper_CPPNativeCallHandler(
                javaEnv(), nullptr, reinterpret_cast<jstring>(&js));
        });
        checkOutcome(c, viaJni.calls, viaJni.stderrText, viaJni.params);
        EXPECT_EQ(viaJni.calls, direct.calls);
        // Compares the error text in full, so the line number and the wording must agree, not just
        // the fact of a refusal.
        EXPECT_EQ(viaJni.stderrText, direct.stderrText);
        EXPECT_EQ(viaJni.params, direct.params);
    }
    // A lower bound and not the exact number, so that rows can be added without a change here.
    EXPECT_GT(throughJni, 150);
}

// What accepted values become on the game's side: text exactly (escapes decoded, NUL kept),
// numbers and literals as their text.
TEST_F(JsonCasesTest, AcceptedValuesArriveAsTheirText) {
    const std::vector<std::pair<std::string, std::string>> values = {
        {"\"\\u0060\\u012a\\u12AB\"", "\x60\xC4\xAA\xE1\x8A\xAB"},
        {"\"\\uD801\\udc37\"", "\xF0\x90\x90\xB7"},
        {"\"\\uDBFF\\uDFFF\"", "\xF4\x8F\xBF\xBF"},
        {"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "\"\\/\b\f\n\r\t"},
        {"\"\\\\u0000\"", "\\u0000"},
        {"\"a\\u0000b\"", std::string("a\0b", 3)},
        {"\"\xF4\x8F\xBF\xBF\"", "\xF4\x8F\xBF\xBF"},
        {"\"\x7F\"", "\x7F"},
        {"-0", "0"},
        {"-0.1", "-0.1"},
        {"true", "true"},
        {"null", ""},
    };
    for (const auto& [json, want] : values) {
        SCOPED_TRACE(json);
        const Outcome o = run([&] {
            bridge::deliverFromJava(
                "{\"calling_method_name\":\"probe\",\"calling_method_params\":{\"v\":" + json +
                "}}");
        });
        // Stops the test when nothing was dispatched. The parameters would be empty then, and the
        // null case, which expects an empty text, could seem to pass.
        ASSERT_EQ(o.calls, 1);
        EXPECT_EQ(o.params.getString("v"), want);
    }
    // A duplicated key: the last value, once.
    const Outcome dup = run([&] {
        bridge::deliverFromJava(
            R"({"calling_method_name":"probe","calling_method_params":{"a":"b","a":"c"}})");
    });
    ASSERT_EQ(dup.calls, 1);
    // Compares the whole dictionary, so an extra entry would be noticed as well as a wrong value.
    EXPECT_EQ(dup.params, (Dict{{"a", "c"}}));
}

// Nesting 100,000 deep never reaches the parser through the entry (the message is over the
// size cap); within the cap, and given to the decoder directly, it is refused by the parser's
// depth limit. Either way the call finishes and nothing is dispatched.
TEST_F(JsonCasesTest, DeepNestingIsRefused) {
    // 200,000 bytes of brackets. The objects below come to 600,001: five bytes to open each of the
    // 100,000 levels, the 1 in the middle and 100,000 closing braces. Both texts are well-formed,
    // so a refusal can only be due to size or depth.
    const std::string deepArrays = std::string(100000, '[') + std::string(100000, ']');
    std::string deepObjects;
    for (int i = 0; i < 100000; ++i) deepObjects += "{\"a\":";
    deepObjects += "1" + std::string(100000, '}');
    for (const std::string* deep : std::vector<const std::string*>{&deepArrays, &deepObjects}) {
        // Both passes look for the same log text, so without this the first refusal would also
        // satisfy the second pass.
        clearTrace();
        const Outcome o = run([&] {
            bridge::deliverFromJava(
                "{\"calling_method_name\":\"probe\",\"calling_method_params\":{\"v\":" + *deep +
                "}}");
        });
        EXPECT_EQ(o.calls, 0);
        // A message over the cap leaves standard error empty and shows its refusal in the log
        // instead. checkOutcome would accept neither half of that, so the result is checked by
        // hand here.
        EXPECT_EQ(o.stderrText, "");
        bool refusedForSize = false;
        for (const auto& l : events("log"))
            refusedForSize =
                refusedForSize || l.find("from the Java side was refused") != std::string::npos;
        EXPECT_TRUE(refusedForSize);

        // Gives the nested text straight to the decoder, past the entry and its size cap, so it is
        // the depth limit that has to stop it.
        bridge::IncomingCall call;
        bridge::ParseError error;
        EXPECT_EQ(bridge::decodeMessage(*deep, call, error), bridge::Decoded::ParseError);
        EXPECT_NE(error.text, "");
    }
    // 60,000 bytes, less than a third of the arrays above, but still 30,000 levels deep.
    const std::string withinCap = std::string(30000, '[') + std::string(30000, ']');
    // The 80 leaves room for the text around the value, which takes 62 bytes. If the cap were ever
    // lowered under this sum, the message would be refused for its size and the checks below would
    // no longer be about depth.
    ASSERT_LT(withinCap.size() + 80, bridge::kMaxIncomingBytes);
    const Outcome o = run([&] {
        bridge::deliverFromJava(
            "{\"calling_method_name\":\"probe\",\"calling_method_params\":{\"v\":" + withinCap +
            "}}");
    });
    EXPECT_EQ(o.calls, 0);
    // This message does reach the parser, so its refusal comes as the usual error line and not in
    // silence like the two above.
    EXPECT_TRUE(isErrorLine(o.stderrText));
}
