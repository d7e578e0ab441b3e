/*
 * Keeps a per-thread chain of budgets through inForce and charges decoded bytes to one stream's
 * allowance and to the budget's total.
 */
#include "pdf/decode_budget.hpp"

namespace mkw::pdf {

namespace {

thread_local DecodeBudget* inForce = nullptr;

} // namespace

DecodeBudget::DecodeBudget(std::uint64_t total, StreamAllowance streamAllowance)
    : total_(total), streamAllowance_(std::move(streamAllowance)), previous_(inForce)
{
    inForce = this;
}

DecodeBudget::~DecodeBudget()
{
    // Restores the budget made before this one, so budgets on a thread must end in the reverse
    // order of their making.
    inForce = previous_;
}

DecodeBudget* DecodeBudget::current()
{
    return inForce;
}

void DecodeBudget::take(std::uint64_t before, std::uint64_t bytes, const StreamAllowance& allowance)
{
    if (!exceeded_.empty()) throw PdfLimitError(exceeded_);
    // The check is written so nothing wraps: with an allowance of 16 MiB, before at 15 MiB and
    // bytes at 2 MiB, the second test finds 15 > 14 and refuses.
    if (bytes > allowance.bytes || before > allowance.bytes - bytes) refuse(allowance.refusal);
    if (bytes > total_ - spent_)
        refuse("its streams decode to more than " + std::to_string(total_ >> 20) + " MiB in all");
    spent_ += bytes;
}

void DecodeBudget::refuse(std::string why)
{
    exceeded_ = std::move(why);
    throw PdfLimitError(exceeded_);
}

} // namespace mkw::pdf
