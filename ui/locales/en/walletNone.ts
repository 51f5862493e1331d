export default {
  "wallet.none.createButton": "Create wallet",
};
