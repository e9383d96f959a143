// The coin packs of the app store: what each product pays when a receipt for it is redeemed. The
// game's store lists the same product ids.
export const COIN_PACKS: ReadonlyMap<string, number> = new Map(
  [100, 500, 1000, 5000, 15000, 25000, 50000, 150000, 350000, 500000, 750000, 3500000, 8000000, 15000000].map((coins) => [
    `coinpack${coins}`,
    coins,
  ]),
);
