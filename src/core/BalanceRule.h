// The one balance rule every sum of a balance uses, whichever window, list or print shows it: a
// counterpart's balance is its opening balance, plus what each goods line left unpaid (its amount
// less what was collected on it), less what each payment settled (the amount paid and its discount).
// A Null counts as 0 in each. Written once as SQL over a Trade row, so every query sums the same.
#pragma once

// What a goods line (Section 0 or 1) adds to its counterpart's balance.
#define ORVANE_GOODS_UNPAID_SQL "(ifnull(SaleAll, 0) - ifnull(Collect, 0))"
// What a payment (Section 5) takes off its counterpart's balance.
#define ORVANE_PAYMENT_SETTLED_SQL "(ifnull(Collect, 0) + ifnull(DC, 0))"
