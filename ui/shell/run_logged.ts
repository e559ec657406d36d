// Starts an asynchronous handler and writes its failure to the console; nothing waits for it.
export function run_logged(handler: () => unknown): () => void {
  return () => {
    try {
      Promise.resolve(handler()).catch((error: unknown) => console.error(error));
    } catch (error) {
      console.error(error);
    }
  };
}

export function assert_never(value: never): never {
  throw new Error("Unerwarteter Fall: " + JSON.stringify(value));
}
