// Arrays of the managed heap, the stand-in for the runtime's garbage-collected arrays: a
// reference-counted block that never moves, reached through handles that may be missing (null).
// Element access checks the index (IndexOutOfRangeError) and a missing array raises
// NullReferenceError, as the runtime does. Blocks are pinned through PinTable.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "platform/core/Errors.h"
#include "platform/jobs/JobsTexts.h"

namespace engine {

template <class T>
class ManagedArrayBlock : public std::enable_shared_from_this<ManagedArrayBlock<T>> {
public:
    // Elements hold the default value of T.
    explicit ManagedArrayBlock(int32_t length)
        : length_(length), data_(std::make_unique<T[]>(static_cast<size_t>(length))) {}

    int32_t length() const { return length_; }
    // Element 0; never null, also for an empty array.
    T* data() const { return data_.get(); }

private:
    int32_t length_;
    std::unique_ptr<T[]> data_;
};

template <class T>
class ManagedArray {
public:
    ManagedArray() = default;
    ManagedArray(std::nullptr_t) {}
    // A new array of `length` default elements; a negative length raises ArgumentError.
    explicit ManagedArray(int32_t length) {
        if (length < 0) {
            throw ArgumentError(jobs_texts::kBadLength);
        }
        block_ = std::make_shared<ManagedArrayBlock<T>>(length);
    }

    static ManagedArray From(std::initializer_list<T> values) {
        ManagedArray array(static_cast<int32_t>(values.size()));
        std::copy(values.begin(), values.end(), array.data());
        return array;
    }

    // The handle of a block that is alive (held by a pin or another handle); null gives none.
    static ManagedArray FromBlock(ManagedArrayBlock<T>* block) {
        ManagedArray array;
        if (block != nullptr) {
            array.block_ = block->shared_from_this();
        }
        return array;
    }

    bool exists() const { return block_ != nullptr; }
    explicit operator bool() const { return exists(); }

    int32_t Length() const { return checked().length(); }

    T& operator[](int32_t index) const {
        const auto& block = checked();
        if (index < 0 || index >= block.length()) {
            throw IndexOutOfRangeError();
        }
        return block.data()[index];
    }

    // Element 0 of the storage, null for a missing array (not for an empty one).
    T* data() const { return block_ ? block_->data() : nullptr; }
    ManagedArrayBlock<T>* block() const { return block_.get(); }
    // What a pin of this array holds.
    std::shared_ptr<const void> pinTarget() const { return block_; }

    bool operator==(const ManagedArray& other) const { return block_ == other.block_; }

private:
    const ManagedArrayBlock<T>& checked() const {
        if (!block_) {
            throw NullReferenceError();
        }
        return *block_;
    }

    std::shared_ptr<ManagedArrayBlock<T>> block_;
};

// A two-dimensional managed array stored row by row (the last index varies fastest).
template <class T>
class ManagedArray2D {
public:
    ManagedArray2D() = default;
    ManagedArray2D(int32_t rows, int32_t columns) {
        if (rows < 0 || columns < 0 || (columns > 0 && rows > INT32_MAX / columns)) {
            throw ArgumentError(jobs_texts::kBadLength);
        }
        block_ = std::make_shared<ManagedArrayBlock<T>>(rows * columns);
        rows_ = rows;
        columns_ = columns;
    }

    bool exists() const { return block_ != nullptr; }
    // The total element count.
    int32_t Length() const { return checked().length(); }
    // Rows for dimension 0, columns for dimension 1.
    int32_t GetLength(int32_t dimension) const {
        checked();
        if (dimension < 0 || dimension > 1) {
            throw IndexOutOfRangeError();
        }
        return dimension == 0 ? rows_ : columns_;
    }

    T& operator()(int32_t row, int32_t column) const {
        const auto& block = checked();
        if (row < 0 || row >= rows_ || column < 0 || column >= columns_) {
            throw IndexOutOfRangeError();
        }
        return block.data()[static_cast<int64_t>(row) * columns_ + column];
    }

    T* data() const { return block_ ? block_->data() : nullptr; }
    std::shared_ptr<const void> pinTarget() const { return block_; }

private:
    const ManagedArrayBlock<T>& checked() const {
        if (!block_) {
            throw NullReferenceError();
        }
        return *block_;
    }

    std::shared_ptr<ManagedArrayBlock<T>> block_;
    int32_t rows_ = 0;
    int32_t columns_ = 0;
};

}  // namespace engine
