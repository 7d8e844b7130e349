#include "solvers/MinimumDegreeOrder.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <queue>
#include <utility>

namespace Qor {

bool MinimumDegreeOrder::fitsPatternOf(const SparseMatrix<double>& a) const {
    if (rowStarts.size() != a.size() + 1) {
        return false;
    }
    for (size_t i = 0; i < a.size(); i++) {
        const auto& row = a[i];
        if (!row || row->n != a.size() || row->size() != rowStarts[i + 1] - rowStarts[i]) {
            return false;
        }
        size_t k = rowStarts[i];
        for (const auto& entry : *row) {
            if (entry.first != patternColumns[k++]) {
                return false;
            }
        }
    }
    return true;
}

bool MinimumDegreeOrder::prepareFor(const SparseMatrix<double>& a) {
    if (fitsPatternOf(a)) {
        return reorder;
    }
    const size_t m = a.size();
    order.clear();
    rank.clear();
    rowStarts.assign(1, 0);
    patternColumns.clear();
    reorder = false;
    orderedWork = 0;
    naturalWork = 0;
    for (size_t i = 0; i < m; i++) {
        const auto& row = a[i];
        if (!row || row->n != m) {
            rowStarts.clear();
            return false;
        }
        for (const auto& entry : *row) {
            if (entry.first >= m) {
                rowStarts.clear();
                patternColumns.clear();
                return false;
            }
            patternColumns.push_back(entry.first);
        }
        rowStarts.push_back(patternColumns.size());
    }
    reorder = nearlySymmetric();
    if (reorder) {
        computeOrder();
    }
    return reorder;
}

MinimumDegreeOrder* MinimumDegreeOrders::orderFor(const SparseMatrix<double>& a) {
    uses++;
    size_t slot = orders.size();
    for (size_t k = 0; k < orders.size(); k++) {
        if (orders[k].fitsPatternOf(a)) {
            lastUse[k] = uses;
            return orders[k].reorders() ? &orders[k] : nullptr;
        }
    }
    if (slot == orders.size()) {
        if (orders.size() < capacity) {
            orders.emplace_back();
            lastUse.push_back(0);
        } else {
            slot = static_cast<size_t>(std::min_element(lastUse.begin(), lastUse.end()) - lastUse.begin());
        }
    }
    lastUse[slot] = uses;
    return orders[slot].prepareFor(a) ? &orders[slot] : nullptr;
}

bool MinimumDegreeOrder::nearlySymmetric() const {
    const size_t m = rowStarts.size() - 1;
    size_t offDiagonal = 0;
    size_t mirrored = 0;
    for (size_t i = 0; i < m; i++) {
        for (size_t k = rowStarts[i]; k < rowStarts[i + 1]; k++) {
            const size_t j = patternColumns[k];
            if (j == i) {
                continue;
            }
            offDiagonal++;
            auto first = patternColumns.begin() + static_cast<std::ptrdiff_t>(rowStarts[j]);
            auto last = patternColumns.begin() + static_cast<std::ptrdiff_t>(rowStarts[j + 1]);
            if (std::binary_search(first, last, i)) {
                mirrored++;
            }
        }
    }
    return static_cast<double>(mirrored) >= minimumSymmetry * static_cast<double>(offDiagonal);
}

void MinimumDegreeOrder::computeOrder() {
    const size_t m = rowStarts.size() - 1;
    // The graph of A + Aᵀ without its diagonal, as neighbour lists without repeats.
    std::vector<std::vector<size_t>> adjacent(m);
    for (size_t i = 0; i < m; i++) {
        for (size_t k = rowStarts[i]; k < rowStarts[i + 1]; k++) {
            size_t j = patternColumns[k];
            if (j != i) {
                adjacent[i].push_back(j);
                adjacent[j].push_back(i);
            }
        }
    }
    using Entry = std::pair<size_t, size_t>; // (degree, vertex)
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    for (size_t i = 0; i < m; i++) {
        auto& list = adjacent[i];
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
        queue.push({list.size(), i});
    }
    // The queue yields the remaining vertex of least (degree, number): every remaining vertex has
    // an entry with its present degree, pushed whenever its list was rewritten, and entries whose
    // degree is no longer the vertex's are passed over. Only the sizes of the lists and the sets
    // they hold decide, so a list's order is free and the order of the pushes does not matter.
    std::vector<bool> eliminated(m, false);
    std::vector<size_t> clique;
    // seen[w] == stamp: w is in the list being rewritten (the stamp is new for every rewrite).
    std::vector<size_t> seen(m, 0);
    size_t stamp = 0;
    order.reserve(m);
    while (!queue.empty()) {
        auto [degree, v] = queue.top();
        queue.pop();
        // Entries left behind by a change of degree are stale.
        if (eliminated[v] || degree != adjacent[v].size()) {
            continue;
        }
        eliminated[v] = true;
        order.push_back(v);
        clique.swap(adjacent[v]);
        std::vector<size_t>().swap(adjacent[v]);
        // Every neighbour u is joined to the others: adjacent[u] := (adjacent[u] ∪ clique) \ {u, v}.
        // The lists hold remaining vertices only, since each eliminated vertex leaves its
        // neighbours' lists here.
        for (size_t u : clique) {
            auto& list = adjacent[u];
            ++stamp;
            seen[u] = stamp;
            size_t kept = 0;
            for (size_t k = 0; k < list.size(); k++) {
                const size_t w = list[k];
                seen[w] = stamp;
                list[kept] = w;
                kept += w != v ? 1 : 0;
            }
            // The clique's vertices that u does not yet neighbour, appended without a branch each:
            // a slot is written for every vertex and kept for the new ones.
            list.resize(kept + clique.size());
            size_t* out = list.data() + kept;
            for (size_t w : clique) {
                *out = w;
                out += seen[w] != stamp ? 1 : 0;
            }
            list.resize(static_cast<size_t>(out - list.data()));
            queue.push({list.size(), u});
        }
        clique.clear();
    }
    rank.assign(m, 0);
    for (size_t k = 0; k < m; k++) {
        rank[order[k]] = k;
    }
}

} // namespace Qor
