// The one balance rule every sum of a balance uses, whichever window, list or print shows it: a
// counterpart's balance is its opening balance, plus what each goods line left unpaid (its amount
// less what was collected on it), less what each payment settled (the amount paid and its discount).
// A Null counts as 0 in each. Written once as SQL over a Trade row, so every query sums the same.
#pragma once

// What a goods line (Section 0 or 1) adds to its counterpart's balance.
#define ORVANE_GOODS_UNPAID_SQL "(ifnull(SaleAll, 0) - ifnull(Collect, 0))"
// What a payment (Section 5) takes off its counterpart's balance.
#define ORVANE_PAYMENT_SETTLED_SQL "(ifnull(Collect, 0) + ifnull(DC, 0))"

// A goods line counts the same in every column, list, statement and tax invoice as in its balance:
// its amount is what the balance counts (a Null, as in files of earlier versions, counting 0, whatever
// its gross amount holds), and the gross amount shown beside its discount is that amount with the
// discount added back, so gross - D/C - collected is what the line left unpaid.
#define ORVANE_GOODS_AMOUNT_SQL "ifnull(SaleAll, 0)"
#define ORVANE_GOODS_GROSS_SQL "(ifnull(SaleAll, 0) + ifnull(DC, 0))"
