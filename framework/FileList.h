// A list of the files in a folder (and optionally its sub-folders) whose names match a
// pattern. Names are relative to the folder, their parts joined with "/".
#pragma once

#include "framework/SafePointer.h"
#include "framework/SafePointerTarget.h"

#include <string>

namespace qorv
{

class FileList : public SafePointerTargetInterface
{
public:
    // The state behind an iterator; copies of an iterator share one state.
    class IteratorImplementation : public SafePointerTarget<IteratorImplementation>
    {
    public:
        // Moves to the next file; false, and equal to the end, when there is none.
        virtual bool next() = 0;
        virtual std::string getName() = 0;
        virtual bool equals(SafePointer<IteratorImplementation> other) = 0;
    };

    class Iterator
    {
    public:
        explicit Iterator(const SafePointer<IteratorImplementation>& iteratorImplementation);

        std::string operator*() const { return m_iteratorImplementation->getName(); }
        Iterator& operator++();
        bool operator==(const Iterator& other) const;

    private:
        SafePointer<IteratorImplementation> m_iteratorImplementation;
    };

    virtual Iterator begin() = 0;
    virtual Iterator end() = 0;
};

} // namespace qorv
