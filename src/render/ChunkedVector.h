#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace render {

// A growing list whose elements never move: it grows by whole chunks instead of
// reallocating, so adding to a list of thousands copies none of them (a theme switch
// adds thousands of render slots at once) and references stay valid. Elements are made
// a chunk at a time and only ever appended.
template <class T, size_t ChunkSize = 1024>
class ChunkedVector {
public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    T& operator[](size_t index) { return chunks_[index / ChunkSize][index % ChunkSize]; }
    const T& operator[](size_t index) const { return chunks_[index / ChunkSize][index % ChunkSize]; }

    // The next element, as made by T's default constructor.
    T& emplace_back() {
        if (size_ == chunks_.size() * ChunkSize) chunks_.push_back(std::make_unique<T[]>(ChunkSize));
        return (*this)[size_++];
    }

    template <class Owner, class Element>
    class Iterator {
    public:
        Iterator(Owner* owner, size_t index) : owner_(owner), index_(index) {}
        Element& operator*() const { return (*owner_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return index_ != other.index_; }

    private:
        Owner* owner_;
        size_t index_;
    };

    auto begin() { return Iterator<ChunkedVector, T>(this, 0); }
    auto end() { return Iterator<ChunkedVector, T>(this, size_); }
    auto begin() const { return Iterator<const ChunkedVector, const T>(this, 0); }
    auto end() const { return Iterator<const ChunkedVector, const T>(this, size_); }

private:
    std::vector<std::unique_ptr<T[]>> chunks_;
    size_t size_ = 0;
};

}  // namespace render
