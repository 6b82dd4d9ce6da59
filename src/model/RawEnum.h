/*
 * Gives a class wrapped around an enum the behaviour of a plain value: implicit conversion both
 * ways, hashing and lookup from stored text. A type declares its enum Value, invokes the macro,
 * then supplies allCases() and rawValue(). The generated fromRawValue() passes the class to
 * fromRawValueIn(), which tries the listed cases until the text matches.
 */
#pragma once

#include <QHash>
#include <QString>
#include <QStringView>
#include <optional>

// The vocabulary types are small value classes around an unscoped enum, so a case reads as
// `OutputFormat::png`, converts to its enum for `switch`, and carries its own tables as
// member functions. Every such type `T` provides `static const std::array<T, N> &allCases()`
// and `QString rawValue() const`; this helper turns stored text back into a case.
template<typename T>
std::optional<T> fromRawValueIn(QStringView text)
{
    // The search relies on allCases() being complete and on raw values being unique: a case left
    // out can be written as text but not read back, and of two equal texts the first wins. The
    // comparison is exact, so "PNG" does not match "png".
    for (const T value : T::allCases()) {
        if (value.rawValue() == text) {
            return value;
        }
    }
    return std::nullopt;
}

// Goes inside the class after the enum, since it uses Value, and needs no semicolon. It adds no
// default constructor, so a variable needs a case from the start. Comparisons such as == can work
// through the conversion to Value. qHash uses the number behind the case, so equal cases hash
// alike and the type can be a QHash key. Access is public again at the end, so members declared
// after the macro are public.
#define KESTRAVA_VALUE_ENUM(Type)                                                                            \
public:                                                                                                      \
    constexpr Type(Value value)                                                                              \
        : m_value(value)                                                                                     \
    {}                                                                                                       \
    constexpr operator Value() const                                                                         \
    {                                                                                                        \
        return m_value;                                                                                      \
    }                                                                                                        \
    constexpr Value value() const                                                                            \
    {                                                                                                        \
        return m_value;                                                                                      \
    }                                                                                                        \
    static std::optional<Type> fromRawValue(QStringView text)                                                \
    {                                                                                                        \
        return fromRawValueIn<Type>(text);                                                                   \
    }                                                                                                        \
    friend size_t qHash(Type item, size_t seed = 0)                                                          \
    {                                                                                                        \
        return ::qHash(static_cast<int>(item.m_value), seed);                                                \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    Value m_value;                                                                                           \
                                                                                                             \
public:
